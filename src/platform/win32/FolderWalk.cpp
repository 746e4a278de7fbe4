#include "platform/FolderWalk.h"

#include "platform/win32/WinText.h"

namespace kestrune::platform {

namespace {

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

// Folder links and junctions are no folders of their own, so a walk always
// ends.
bool isRealFolder(DWORD attributes) {
    return (attributes & FILE_ATTRIBUTE_DIRECTORY) && !(attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

bool isHiddenOrSystem(DWORD attributes) {
    return attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM);
}

}  // namespace

// A volume mounted in a folder is a reparse point, never entered: no walk
// leaves its drive.
DriveBoundary driveBoundary(const std::string&) {
    return {};
}

Listing listFolder(const std::string& folder, const DriveBoundary&, FolderEntrySink& sink) {
    WIN32_FIND_DATAW entry{};
    const FindHandle find(::FindFirstFileExW(win32::filePath(folder + '*').c_str(), FindExInfoBasic,
                                             &entry, FindExSearchNameMatch, nullptr,
                                             FIND_FIRST_EX_LARGE_FETCH));
    if (!find) return Listing::Unreadable;
    do {
        const std::wstring_view wideName(entry.cFileName);
        if (wideName == L"." || wideName == L"..") continue;
        const std::string name = win32::narrow(wideName);
        const DWORD attributes = entry.dwFileAttributes;
        const FileKind file = attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)
                                  ? FileKind::NotRegular
                                  : FileKind::Regular;
        if (!sink.entry({name, isRealFolder(attributes), isHiddenOrSystem(attributes), file}))
            return Listing::Stopped;
    } while (::FindNextFileW(find.get(), &entry));
    return Listing::Done;
}

// Normal: a thread below normal gets no processor at all while a thread of
// normal priority keeps it busy (a compile, a browser).
void setSearchThreadPriority() {
    ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_NORMAL);
}

void setReadAheadThreadPriority() {
    ::SetThreadPriority(::GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

}  // namespace kestrune::platform
