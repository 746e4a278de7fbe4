#include "platform/FileFacts.h"

#include "platform/win32/FileTimes.h"
#include "platform/win32/WinText.h"

namespace kestrune::platform {

namespace win32 {

std::optional<FileTime> toFileTime(const FILETIME& time) {
    // Seconds from 1601-01-01 to 1970-01-01, the clock's epoch.
    constexpr std::int64_t kUnixEpochInFileTime = 11644473600LL * 10'000'000;
    const std::int64_t ticks =
        (static_cast<std::int64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
    if (ticks == 0) return std::nullopt;
    const std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>> sinceEpoch(
        ticks - kUnixEpochInFileTime);
    return FileTime(std::chrono::duration_cast<FileTime::duration>(sinceEpoch));
}

}  // namespace win32

bool readFileFacts(const std::string& path, VersionRecord& record) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (path.empty() ||
        !::GetFileAttributesExW(win32::filePath(path).c_str(), GetFileExInfoStandard, &data))
        return false;
    record.archive = data.dwFileAttributes & FILE_ATTRIBUTE_ARCHIVE;
    record.hidden = data.dwFileAttributes & FILE_ATTRIBUTE_HIDDEN;
    record.readOnly = data.dwFileAttributes & FILE_ATTRIBUTE_READONLY;
    record.system = data.dwFileAttributes & FILE_ATTRIBUTE_SYSTEM;
    record.created = win32::toFileTime(data.ftCreationTime);
    record.lastAccess = win32::toFileTime(data.ftLastAccessTime);
    record.lastWrite = win32::toFileTime(data.ftLastWriteTime);
    return true;
}

}  // namespace kestrune::platform
