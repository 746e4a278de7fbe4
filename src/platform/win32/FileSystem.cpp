// Files and folders on the wide Win32 file calls. Paths arrive as UTF-8 and
// go to the system through filePath(), which also lifts the MAX_PATH limit.

#include "platform/FileSystem.h"

#include <algorithm>
#include <atomic>
#include <tuple>
#include <utility>

#include "platform/win32/WinText.h"

namespace kestrune::platform {

namespace {

using win32::filePath;

class File {
  public:
    explicit File(HANDLE handle) : handle_(handle) {}
    ~File() { close(); }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE; }
    HANDLE release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }
    bool close() {
        const bool closed = handle_ == INVALID_HANDLE_VALUE || ::CloseHandle(handle_);
        handle_ = INVALID_HANDLE_VALUE;
        return closed;
    }

  private:
    HANDLE handle_;
};

using win32::errorText;

std::optional<FileTime> toFileTime(const FILETIME& time) {
    // 100 ns ticks from 1601-01-01 to 1970-01-01, the clock's epoch.
    constexpr std::int64_t kUnixEpoch = 11644473600LL * 10'000'000;
    const std::int64_t ticks =
        static_cast<std::int64_t>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
    if (ticks == 0) return std::nullopt;  // a time the file system does not keep
    const std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>> sinceEpoch(ticks -
                                                                                    kUnixEpoch);
    return FileTime(std::chrono::duration_cast<FileTime::duration>(sinceEpoch));
}

// A file on disk only: pipes, devices and folders are not opened, so no
// reader blocks on them.
class DiskFileSource : public ByteSource {
  public:
    DiskFileSource(HANDLE handle, std::uint64_t size) : file_(handle), size_(size) {}

    std::uint64_t size() const override { return size_; }
    std::size_t readAt(std::uint64_t offset, void* out, std::size_t length) const override {
        if (offset >= size_) return 0;
        std::size_t done = 0;
        auto* bytes = static_cast<char*>(out);
        while (done < length) {
            OVERLAPPED at{};
            const std::uint64_t position = offset + done;
            at.Offset = static_cast<DWORD>(position);
            at.OffsetHigh = static_cast<DWORD>(position >> 32);
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(length - done, 1u << 30));
            DWORD got = 0;
            if (!::ReadFile(file_.get(), bytes + done, chunk, &got, &at) || got == 0) break;
            done += got;
        }
        return done;
    }

  private:
    File file_;
    std::uint64_t size_;
};

std::string temporaryNameBeside(const std::string& path) {
    static std::atomic<unsigned> counter{0};
    return path + ".tmp-" + std::to_string(::GetCurrentProcessId()) + "-" +
           std::to_string(counter++);
}

bool writeAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size(), 1u << 30));
        DWORD written = 0;
        if (!::WriteFile(file, bytes.data(), chunk, &written, nullptr) || written == 0)
            return false;
        bytes.remove_prefix(written);
    }
    return true;
}

}  // namespace

std::unique_ptr<ByteSource> openFileSource(const std::string& path) {
    File file(::CreateFileW(filePath(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file || ::GetFileType(file.get()) != FILE_TYPE_DISK) return nullptr;
    BY_HANDLE_FILE_INFORMATION info{};
    LARGE_INTEGER size{};
    if (!::GetFileInformationByHandle(file.get(), &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !::GetFileSizeEx(file.get(), &size))
        return nullptr;
    return std::make_unique<DiskFileSource>(file.release(),
                                            static_cast<std::uint64_t>(size.QuadPart));
}

std::optional<std::string> readRegularFile(const std::string& path, std::size_t limit) {
    const auto source = openFileSource(path);
    if (!source) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(std::min<std::uint64_t>(source->size(), limit)),
                      '\0');
    bytes.resize(source->readAt(0, bytes.data(), bytes.size()));
    return bytes;
}

std::optional<FileStatus> fileStatus(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (path.empty() ||
        !::GetFileAttributesExW(filePath(path).c_str(), GetFileExInfoStandard, &data))
        return std::nullopt;
    FileStatus status;
    status.folder = data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY;
    status.archive = data.dwFileAttributes & FILE_ATTRIBUTE_ARCHIVE;
    status.hidden = data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN;
    status.readOnly = data.dwFileAttributes & FILE_ATTRIBUTE_READONLY;
    status.system = data.dwFileAttributes & FILE_ATTRIBUTE_SYSTEM;
    if (!status.folder)
        status.size = static_cast<std::uint64_t>(data.nFileSizeHigh) << 32 | data.nFileSizeLow;
    status.created = toFileTime(data.ftCreationTime);
    status.lastAccess = toFileTime(data.ftLastAccessTime);
    status.lastWrite = toFileTime(data.ftLastWriteTime);
    return status;
}

bool isFolder(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(filePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool isRegularFile(const std::string& path) {
    const DWORD attributes = ::GetFileAttributesW(filePath(path).c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           !(attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE));
}

FolderCheck checkFolder(const std::string& folder) {
    std::string path = folder;
    // A drive's root keeps its separator: "C:" alone is that drive's
    // current folder.
    while (path.size() > 3 && (path.back() == '\\' || path.back() == '/')) path.pop_back();
    const DWORD attributes = ::GetFileAttributesW(filePath(path).c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        const DWORD code = ::GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND ||
            code == ERROR_INVALID_NAME || code == ERROR_BAD_NETPATH)
            return {FolderAccess::Missing, {}};
        return {FolderAccess::Unreadable, errorText(code)};
    }
    if (!(attributes & FILE_ATTRIBUTE_DIRECTORY)) return {FolderAccess::NotAFolder, {}};
    std::string pattern = folder;
    if (pattern.back() != '\\' && pattern.back() != '/') pattern += '\\';
    WIN32_FIND_DATAW entry{};
    const HANDLE find = ::FindFirstFileExW(filePath(pattern + '*').c_str(), FindExInfoBasic, &entry,
                                           FindExSearchNameMatch, nullptr, 0);
    if (find == INVALID_HANDLE_VALUE)
        return {FolderAccess::Unreadable, errorText(::GetLastError())};
    ::FindClose(find);
    return {};
}

std::string fileReadProblem(const std::string& path) {
    File file(::CreateFileW(filePath(path).c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file) return {};
    const DWORD code = ::GetLastError();
    if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND) return {};
    return errorText(code);
}

namespace {

// The volume and the file's index on it: what tells one file from another.
std::optional<std::tuple<DWORD, DWORD, DWORD>> fileIdentity(const std::string& path) {
    // Neither read nor write access: only the file's information is asked for.
    File file(::CreateFileW(filePath(path).c_str(), 0,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                            OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
    BY_HANDLE_FILE_INFORMATION info{};
    if (!file || !::GetFileInformationByHandle(file.get(), &info)) return std::nullopt;
    return std::tuple(info.dwVolumeSerialNumber, info.nFileIndexHigh, info.nFileIndexLow);
}

}  // namespace

bool sameFile(const std::string& first, const std::string& second) {
    const auto one = fileIdentity(first);
    return one && one == fileIdentity(second);
}

FolderCreation createFolder(const std::string& path, std::string& error) {
    if (::CreateDirectoryW(filePath(path).c_str(), nullptr)) return FolderCreation::Created;
    const DWORD code = ::GetLastError();
    if (code == ERROR_ALREADY_EXISTS && isFolder(path)) return FolderCreation::Existing;
    error = errorText(code);
    return FolderCreation::Failed;
}

bool makeFolders(const std::string& path) {
    if (isFolder(path)) return true;
    // Each level from the first: a drive or share root is never created, and
    // a level that exists already is passed over.
    std::string ignored;
    for (std::size_t at = path.find_first_of("\\/", 1); at != std::string::npos;
         at = path.find_first_of("\\/", at + 1)) {
        const std::string level = path.substr(0, at);
        if (level.back() == ':' || level.back() == '\\' || isFolder(level)) continue;
        createFolder(level, ignored);
    }
    createFolder(path, ignored);
    return isFolder(path);
}

// Windows itself finds a name in any letter case.
std::string resolveCaseInsensitive(const std::string& path) {
    return path;
}

// Windows counts a name's UTF-16 units, 255 at most on every file system it
// ships with.
std::string fileNameLengthProblem(const std::string&, const std::string& name) {
    constexpr std::size_t kLimit = 255;
    const std::size_t length = win32::wide(name).size();
    if (length <= kLimit) return {};
    return "File name too long: a name here may have at most " + std::to_string(kLimit) +
           " characters, and this one has " + std::to_string(length);
}

bool replaceFileAtomically(const std::string& path, std::string_view bytes, std::string& error) {
    const std::string temporary = temporaryNameBeside(path);
    const std::wstring temporaryPath = filePath(temporary);
    {
        File file(::CreateFileW(temporaryPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) {
            error = path + " could not be written (" + errorText(::GetLastError()) + ")";
            return false;
        }
        const bool written = writeAll(file.get(), bytes) && ::FlushFileBuffers(file.get());
        const DWORD code = written ? ERROR_SUCCESS : ::GetLastError();
        if (!file.close() || !written) {
            error =
                path + " could not be written (" + errorText(code ? code : ::GetLastError()) + ")";
            ::DeleteFileW(temporaryPath.c_str());
            return false;
        }
    }
    if (!::MoveFileExW(temporaryPath.c_str(), filePath(path).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = path + " could not be written (" + errorText(::GetLastError()) + ")";
        ::DeleteFileW(temporaryPath.c_str());
        return false;
    }
    return true;
}

bool renameReplacing(const std::string& from, const std::string& to, std::string& error) {
    if (::MoveFileExW(filePath(from).c_str(), filePath(to).c_str(),
                      MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    error = to + ": " + errorText(::GetLastError());
    return false;
}

}  // namespace kestrune::platform
