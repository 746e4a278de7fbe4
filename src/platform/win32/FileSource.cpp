#include "platform/ByteSource.h"
#include "platform/win32/WinText.h"

namespace kestrune::platform {

namespace {

HANDLE handleOf(int fd) {
    return reinterpret_cast<HANDLE>(static_cast<std::intptr_t>(fd));
}

}  // namespace

// Only a file on disk is read: pipes, devices and folders read as empty, so a
// reader never blocks on them.
FileSource::FileSource(const std::string& path) {
    const HANDLE file = ::CreateFileW(win32::filePath(path).c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    LARGE_INTEGER size{};
    BY_HANDLE_FILE_INFORMATION info{};
    if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file, &info) ||
        (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || !::GetFileSizeEx(file, &size)) {
        ::CloseHandle(file);
        return;
    }
    fd_ = static_cast<int>(reinterpret_cast<std::intptr_t>(file));
    size_ = static_cast<std::uint64_t>(size.QuadPart);
}

FileSource::~FileSource() {
    if (fd_ >= 0) ::CloseHandle(handleOf(fd_));
}

std::size_t FileSource::readAt(std::uint64_t offset, void* out, std::size_t length) const {
    if (fd_ < 0 || offset >= size_) return 0;
    std::size_t done = 0;
    auto* bytes = static_cast<char*>(out);
    while (done < length) {
        OVERLAPPED at{};
        const std::uint64_t position = offset + done;
        at.Offset = static_cast<DWORD>(position);
        at.OffsetHigh = static_cast<DWORD>(position >> 32);
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(length - done, 1u << 30));
        DWORD got = 0;
        if (!::ReadFile(handleOf(fd_), bytes + done, chunk, &got, &at) || got == 0) break;
        done += got;
    }
    return done;
}

}  // namespace kestrune::platform
