#include "platform/FolderWalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace kestrune::platform {

namespace {

bool isHidden(const char* name) {
    return name[0] == '.';
}

// Folder links report DT_LNK and are therefore no folders.
bool isRealFolder(DIR* dir, const dirent* entry) {
    if (entry->d_type != DT_UNKNOWN) return entry->d_type == DT_DIR;
    struct stat info {};
    if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
    return S_ISDIR(info.st_mode);
}

// A link may point at a regular file: that is looked up only for a name that
// matches, as most links never do.
FileKind fileKind(DIR* dir, const dirent* entry) {
    switch (entry->d_type) {
        case DT_REG:
            return FileKind::Regular;
        case DT_LNK:
        case DT_UNKNOWN:
            break;
        default:
            return FileKind::NotRegular;
    }
    struct stat info {};
    if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
        return FileKind::Unknown;
    if (S_ISLNK(info.st_mode)) return FileKind::Unknown;
    return S_ISREG(info.st_mode) ? FileKind::Regular : FileKind::NotRegular;
}

bool onDevice(DIR* dir, const dirent* entry, std::uint64_t device) {
    struct stat info {};
    return ::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           info.st_dev == device;
}

class Dir {
  public:
    explicit Dir(const std::string& path) : dir_(::opendir(path.c_str())) {}
    ~Dir() {
        if (dir_) ::closedir(dir_);
    }
    Dir(const Dir&) = delete;
    Dir& operator=(const Dir&) = delete;
    DIR* get() const { return dir_; }

  private:
    DIR* dir_;
};

}  // namespace

// /proc, /sys and network mounts below the root of a file system are other
// drives.
DriveBoundary driveBoundary(const std::string& start) {
    struct stat here {
    }, above{};
    if (::stat(start.c_str(), &here) != 0 || ::stat((start + "..").c_str(), &above) != 0) return {};
    const bool isRoot = here.st_dev != above.st_dev || here.st_ino == above.st_ino;
    return isRoot ? DriveBoundary{true, here.st_dev} : DriveBoundary{};
}

Listing listFolder(const std::string& folder, const DriveBoundary& boundary,
                   FolderEntrySink& sink) {
    const Dir dir(folder);
    if (!dir.get()) return Listing::Unreadable;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..") continue;
        const bool folder = isRealFolder(dir.get(), entry);
        const bool skip = isHidden(entry->d_name) || (folder && boundary.bounded &&
                                                      !onDevice(dir.get(), entry, boundary.device));
        if (!sink.entry({name, folder, skip, fileKind(dir.get(), entry)})) return Listing::Stopped;
    }
    return Listing::Done;
}

// The normal class, at the nice value of the program. A search waits for the
// disk after every folder it reads; a background class (idle, or even batch)
// loses each of those wake-ups to whatever keeps the processor busy, and a
// search of a cold disk beside a compile then takes many times longer than
// find does.
void setSearchThreadPriority() {
    const sched_param normal{};
    ::pthread_setschedparam(::pthread_self(), SCHED_OTHER, &normal);
}

// Ten steps weaker than the program; nice values belong to each thread here.
void setReadAheadThreadPriority() {
    const auto thread = static_cast<id_t>(::syscall(SYS_gettid));
    errno = 0;
    const int nice = ::getpriority(PRIO_PROCESS, thread);
    if (errno == 0) ::setpriority(PRIO_PROCESS, thread, std::min(nice + 10, 19));
}

}  // namespace kestrune::platform
