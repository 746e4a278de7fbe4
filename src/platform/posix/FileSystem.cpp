#include "platform/FileSystem.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/AsciiCase.h"
#include "platform/Paths.h"

namespace kestrune::platform {

namespace {

std::string errorText(int error) {
    return std::strerror(error);
}

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(Descriptor&& other) noexcept : fd_(other.release()) {}
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            if (fd_ >= 0) ::close(fd_);
            fd_ = other.release();
        }
        return *this;
    }
    int get() const { return fd_; }
    int release() {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }
    explicit operator bool() const { return fd_ >= 0; }
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

// O_NONBLOCK so that opening a FIFO without a writer returns at once; the
// file type is then checked on the open descriptor, not on the name.
Descriptor openRegular(const std::string& path, struct stat& info) {
    Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd && (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))) fd.close();
    return fd;
}

std::size_t readFully(int fd, char* out, std::size_t length, std::uint64_t offset) {
    std::size_t done = 0;
    while (done < length) {
        const ssize_t got =
            ::pread(fd, out + done, length - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

class FileSource : public ByteSource {
  public:
    FileSource(Descriptor fd, std::uint64_t size) : fd_(fd.release()), size_(size) {}
    ~FileSource() override { ::close(fd_); }
    FileSource(const FileSource&) = delete;
    FileSource& operator=(const FileSource&) = delete;

    std::uint64_t size() const override { return size_; }
    std::size_t readAt(std::uint64_t offset, void* out, std::size_t length) const override {
        if (offset >= size_) return 0;
        return readFully(fd_, static_cast<char*>(out), length, offset);
    }

  private:
    int fd_;
    std::uint64_t size_;
};

FileTime toFileTime(std::int64_t seconds, std::int64_t nanoseconds) {
    return FileTime(std::chrono::duration_cast<FileTime::duration>(
        std::chrono::seconds(seconds) + std::chrono::nanoseconds(nanoseconds)));
}

std::string baseName(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == '/') trimmed.pop_back();
    const auto at = trimmed.find_last_of('/');
    return at == std::string::npos ? trimmed : trimmed.substr(at + 1);
}

bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

std::string findInOtherCase(const std::string& folder, const std::string& name) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return {};
    std::string match;
    while (const dirent* entry = ::readdir(dir)) {
        if (equalsIgnoringAsciiCase(entry->d_name, name)) {
            match = entry->d_name;
            break;
        }
    }
    ::closedir(dir);
    return match;
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t done = ::write(fd, data.data(), data.size());
        if (done < 0 && errno == EINTR) continue;
        if (done <= 0) return false;
        data.remove_prefix(static_cast<std::size_t>(done));
    }
    return true;
}

void syncFolder(const std::string& folder) {
    Descriptor fd(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd) ::fsync(fd.get());
}

// The file a write to `path` must replace: the path itself, or the final
// target of a symbolic link. A link whose target is missing or that loops is
// refused, since replacing it would cut the link off from its data.
// "FILE could not be written (REASON)": the file once, and why.
std::string notWritten(const std::string& file, const std::string& reason) {
    return file + " could not be written (" + reason + ")";
}

std::optional<std::string> writeTarget(const std::string& path, std::string& error) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved)) return std::string(resolved);
    const int reason = errno;
    error =
        notWritten(path, reason == ENOENT ? "symbolic link to a missing file" : errorText(reason));
    return std::nullopt;
}

std::string temporaryNameBeside(const std::string& target) {
    static std::atomic<unsigned> counter{0};
    return folderPart(target) + ".kestrune-" + std::to_string(::getpid()) + "-" +
           std::to_string(counter++) + ".tmp";
}

}  // namespace

std::optional<std::string> readRegularFile(const std::string& path, std::size_t limit) {
    struct stat info {};
    const Descriptor fd = openRegular(path, info);
    if (!fd) return std::nullopt;
    std::string bytes(std::min<std::uint64_t>(static_cast<std::uint64_t>(info.st_size), limit),
                      '\0');
    bytes.resize(readFully(fd.get(), bytes.data(), bytes.size(), 0));
    return bytes;
}

std::unique_ptr<ByteSource> openFileSource(const std::string& path) {
    struct stat info {};
    Descriptor fd = openRegular(path, info);
    if (!fd) return nullptr;
    return std::make_unique<FileSource>(std::move(fd), static_cast<std::uint64_t>(info.st_size));
}

std::optional<FileStatus> fileStatus(const std::string& path) {
    struct statx info {};
    const unsigned wanted = STATX_BASIC_STATS | STATX_BTIME;
    if (path.empty() || ::statx(AT_FDCWD, path.c_str(), 0, wanted, &info) != 0) return std::nullopt;
    FileStatus status;
    status.folder = S_ISDIR(info.stx_mode);
    status.archive = S_ISREG(info.stx_mode);
    status.hidden = baseName(path).starts_with('.');
    status.readOnly = (info.stx_mode & S_IWUSR) == 0;
    status.size = status.folder ? 0 : info.stx_size;
    status.lastWrite = toFileTime(info.stx_mtime.tv_sec, info.stx_mtime.tv_nsec);
    status.lastAccess = toFileTime(info.stx_atime.tv_sec, info.stx_atime.tv_nsec);
    if (info.stx_mask & STATX_BTIME)
        status.created = toFileTime(info.stx_btime.tv_sec, info.stx_btime.tv_nsec);
    return status;
}

bool isFolder(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool isRegularFile(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

FolderCheck checkFolder(const std::string& folder) {
    std::string path = folder;
    // "file/" would fail as "not a directory", which is what is to be told.
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR) return {FolderAccess::Missing, {}};
        return {FolderAccess::Unreadable, errorText(errno)};
    }
    if (!S_ISDIR(info.st_mode)) return {FolderAccess::NotAFolder, {}};
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return {FolderAccess::Unreadable, errorText(errno)};
    ::closedir(dir);
    return {};
}

std::string fileReadProblem(const std::string& path) {
    const Descriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
    if (fd || errno == ENOENT) return {};
    return errorText(errno);
}

bool sameFile(const std::string& first, const std::string& second) {
    struct stat one {};
    struct stat other {};
    return ::stat(resolveCaseInsensitive(first).c_str(), &one) == 0 &&
           ::stat(resolveCaseInsensitive(second).c_str(), &other) == 0 &&
           one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

FolderCreation createFolder(const std::string& path, std::string& error) {
    if (::mkdir(path.c_str(), 0777) == 0) return FolderCreation::Created;
    const int reason = errno;
    if (reason == EEXIST && isFolder(path)) return FolderCreation::Existing;
    error = errorText(reason);
    return FolderCreation::Failed;
}

bool makeFolders(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return std::filesystem::is_directory(path, error);
}

std::string resolveCaseInsensitive(const std::string& path) {
    if (path.empty() || exists(path)) return path;
    std::string resolved;
    std::size_t start = 0;
    if (path.front() == '/') {
        resolved = "/";
        start = 1;
    }
    while (start <= path.size()) {
        const auto end = path.find('/', start);
        const std::string part = path.substr(start, end == std::string::npos ? end : end - start);
        if (!part.empty()) {
            const std::string spelt = resolved + part;
            if (!exists(spelt)) {
                const std::string other = findInOtherCase(resolved, part);
                resolved += other.empty() ? part : other;
            } else {
                resolved = spelt;
            }
        }
        if (end == std::string::npos) break;
        if (!part.empty()) resolved += '/';
        start = end + 1;
    }
    if (path.size() > 1 && path.back() == '/' && resolved.back() != '/') resolved += '/';
    return resolved;
}

// The file system's own limit where it tells one; a name is counted in bytes.
std::string fileNameLengthProblem(const std::string& folder, const std::string& name) {
    const long told = ::pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    const std::size_t limit = told > 0 ? static_cast<std::size_t>(told) : NAME_MAX;
    if (name.size() <= limit) return {};
    return "File name too long: a name here may have at most " + std::to_string(limit) +
           " bytes, and this one has " + std::to_string(name.size());
}

bool replaceFileAtomically(const std::string& path, std::string_view bytes, std::string& error) {
    const auto target = writeTarget(path, error);
    if (!target) return false;
    std::string temporary;
    Descriptor fd(-1);
    for (int attempt = 0; attempt < 100 && !fd; ++attempt) {
        temporary = temporaryNameBeside(*target);
        fd = Descriptor(::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
        if (!fd && errno != EEXIST) break;
    }
    if (!fd) {
        error = notWritten(*target, errorText(errno));
        return false;
    }
    struct stat info {};
    if (::stat(target->c_str(), &info) == 0) ::fchmod(fd.get(), info.st_mode & 07777);
    const bool written = writeAll(fd.get(), bytes) && ::fsync(fd.get()) == 0;
    const int reason = errno;
    if (!fd.close() || !written || ::rename(temporary.c_str(), target->c_str()) != 0) {
        error = notWritten(*target, errorText(written ? errno : reason));
        ::unlink(temporary.c_str());
        return false;
    }
    syncFolder(folderPart(*target));
    return true;
}

bool renameReplacing(const std::string& from, const std::string& to, std::string& error) {
    if (::rename(from.c_str(), to.c_str()) == 0) return true;
    error = to + ": " + errorText(errno);
    return false;
}

}  // namespace kestrune::platform
