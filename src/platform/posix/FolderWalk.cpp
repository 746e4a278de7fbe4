#include "platform/FolderWalk.h"

#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <optional>

#include "platform/FileSystem.h"

namespace kestrune::platform {

namespace {

// One folder of the depth-first walk: the subfolders still to enter. Only the
// names along the current path are held, never the tree.
struct Level {
    std::string folder;
    std::vector<std::string> subfolders;
    std::size_t next = 0;
};

bool isHidden(const char* name) {
    return name[0] == '.';
}

// Folder links report DT_LNK and are therefore never entered.
bool isRealFolder(DIR* dir, const dirent* entry) {
    if (entry->d_type != DT_UNKNOWN) return entry->d_type == DT_DIR;
    struct stat info {};
    if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) return false;
    return S_ISDIR(info.st_mode);
}

bool onDevice(DIR* dir, const dirent* entry, dev_t device) {
    struct stat info {};
    return ::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 &&
           info.st_dev == device;
}

// The device of a folder that is the root of a file system (a drive); none
// for any other folder.
std::optional<dev_t> mountedDevice(const std::string& folder) {
    struct stat here {
    }, above{};
    if (::stat(folder.c_str(), &here) != 0 || ::stat((folder + "..").c_str(), &above) != 0)
        return std::nullopt;
    const bool isRoot = here.st_dev != above.st_dev || here.st_ino == above.st_ino;
    return isRoot ? std::optional<dev_t>(here.st_dev) : std::nullopt;
}

class Walk {
  public:
    Walk(const std::vector<NameMask>& masks, WalkListener& listener)
        : masks_(masks), listener_(listener) {}

    // The start is reported as spelt and read in the letter case it has on
    // disk. A walk from the root of a file system covers that file system
    // only: /proc, /sys and network mounts below it are other drives.
    bool run(const std::string& start) {
        shownStart_ = start;
        realStart_ = resolveCaseInsensitive(start);
        device_ = mountedDevice(realStart_);
        if (!visit(start)) return false;
        while (!stack_.empty()) {
            Level& top = stack_.back();
            if (top.next == top.subfolders.size()) {
                stack_.pop_back();
                continue;
            }
            std::string child = top.folder + top.subfolders[top.next++] + '/';
            if (!visit(child)) return false;
        }
        return true;
    }

  private:
    // Announces the folder, reports its matches and queues its subfolders.
    // False when the walk was stopped.
    bool visit(const std::string& folder) {
        listener_.folderEntered(folder);
        DIR* dir = ::opendir((realStart_ + folder.substr(shownStart_.size())).c_str());
        if (!dir) return !listener_.stopRequested();
        Level level{folder, {}, 0};
        bool stopped = false;
        while (const dirent* entry = ::readdir(dir)) {
            if ((stopped = listener_.stopRequested())) break;
            const std::string_view name(entry->d_name);
            if (name == "." || name == "..") continue;
            for (std::size_t i = 0; i < masks_.size(); ++i) {
                if (masks_[i].matches(name)) listener_.matchFound(i, folder);
            }
            if (!isHidden(entry->d_name) && isRealFolder(dir, entry) &&
                (!device_ || onDevice(dir, entry, *device_))) {
                level.subfolders.emplace_back(name);
            }
        }
        ::closedir(dir);
        if (stopped) return false;
        if (!level.subfolders.empty()) stack_.push_back(std::move(level));
        return true;
    }

    const std::vector<NameMask>& masks_;
    WalkListener& listener_;
    std::vector<Level> stack_;
    std::string shownStart_;
    std::string realStart_;
    std::optional<dev_t> device_;
};

}  // namespace

bool walkFolders(const std::vector<std::string>& folders, const std::vector<NameMask>& masks,
                 WalkListener& listener) {
    for (const std::string& folder : folders) {
        if (listener.stopRequested()) return false;
        if (!Walk(masks, listener).run(folder)) return false;
    }
    return true;
}

void lowerThreadPriority() {
    sched_param none{};
    if (::pthread_setschedparam(::pthread_self(), SCHED_IDLE, &none) == 0) return;
    // Without SCHED_IDLE, the weakest nice value of this thread alone.
    ::setpriority(PRIO_PROCESS, static_cast<id_t>(::syscall(SYS_gettid)), 19);
}

}  // namespace kestrune::platform
