#include "platform/FolderWalk.h"

#include "platform/win32/WinText.h"

namespace kestrune::platform {

namespace {

// One folder of the depth-first walk: the subfolders still to enter. Only the
// names along the current path are held, never the tree.
struct Level {
    std::string folder;
    std::vector<std::string> subfolders;
    std::size_t next = 0;
};

// Hidden and system folders are not entered, nor folder links and junctions,
// so a walk always ends.
bool isEnterableFolder(DWORD attributes) {
    constexpr DWORD kSkipped =
        FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_REPARSE_POINT;
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & kSkipped);
}

class FindHandle {
  public:
    explicit FindHandle(HANDLE handle) : handle_(handle) {}
    ~FindHandle() {
        if (handle_ != INVALID_HANDLE_VALUE) ::FindClose(handle_);
    }
    FindHandle(const FindHandle&) = delete;
    FindHandle& operator=(const FindHandle&) = delete;
    HANDLE get() const { return handle_; }
    explicit operator bool() const { return handle_ != INVALID_HANDLE_VALUE; }

  private:
    HANDLE handle_;
};

class Walk {
  public:
    Walk(const std::vector<NameMask>& masks, WalkListener& listener)
        : masks_(masks), listener_(listener) {}

    bool run(const std::string& start) {
        if (!visit(start)) return false;
        while (!stack_.empty()) {
            Level& top = stack_.back();
            if (top.next == top.subfolders.size()) {
                stack_.pop_back();
                continue;
            }
            std::string child = top.folder + top.subfolders[top.next++] + '\\';
            if (!visit(child)) return false;
        }
        return true;
    }

  private:
    // Announces the folder, reports its matches and queues its subfolders.
    // False when the walk was stopped.
    bool visit(const std::string& folder) {
        listener_.folderEntered(folder);
        WIN32_FIND_DATAW entry{};
        FindHandle find(::FindFirstFileExW(win32::filePath(folder + '*').c_str(), FindExInfoBasic,
                                           &entry, FindExSearchNameMatch, nullptr,
                                           FIND_FIRST_EX_LARGE_FETCH));
        if (!find) return !listener_.stopRequested();
        Level level{folder, {}, 0};
        do {
            if (listener_.stopRequested()) return false;
            const std::wstring_view wideName(entry.cFileName);
            if (wideName == L"." || wideName == L"..") continue;
            const std::string name = win32::narrow(wideName);
            for (std::size_t i = 0; i < masks_.size(); ++i) {
                if (masks_[i].matches(name)) listener_.matchFound(i, folder);
            }
            if (isEnterableFolder(entry.dwFileAttributes)) level.subfolders.push_back(name);
        } while (::FindNextFileW(find.get(), &entry));
        if (!level.subfolders.empty()) stack_.push_back(std::move(level));
        return true;
    }

    const std::vector<NameMask>& masks_;
    WalkListener& listener_;
    std::vector<Level> stack_;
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
    ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_IDLE);
}

}  // namespace kestrune::platform
