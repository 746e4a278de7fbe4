// POSIX stand-ins for the Windows file attributes: hidden is a name that
// begins with "."; read-only is a missing owner write bit (checked on the
// mode, not with access(), which says yes to root); archive is any regular
// file; system is never set.

#include "platform/FileFacts.h"

#include <fcntl.h>
#include <sys/stat.h>

#include "platform/Paths.h"

namespace kestrune::platform {

namespace {

FileTime toFileTime(std::int64_t seconds, std::int64_t nanoseconds) {
    return FileTime(std::chrono::duration_cast<FileTime::duration>(
        std::chrono::seconds(seconds) + std::chrono::nanoseconds(nanoseconds)));
}

std::string baseName(const std::string& path) {
    std::string trimmed = path;
    while (trimmed.size() > 1 && trimmed.back() == kSeparator) trimmed.pop_back();
    const auto at = trimmed.find_last_of(kSeparator);
    return at == std::string::npos ? trimmed : trimmed.substr(at + 1);
}

}  // namespace

bool readFileFacts(const std::string& path, VersionRecord& record) {
    struct statx info {};
    const unsigned wanted = STATX_BASIC_STATS | STATX_BTIME;
    if (path.empty() || ::statx(AT_FDCWD, path.c_str(), 0, wanted, &info) != 0) return false;

    record.archive = S_ISREG(info.stx_mode);
    record.hidden = baseName(path).starts_with('.');
    record.readOnly = (info.stx_mode & S_IWUSR) == 0;
    record.system = false;

    record.lastWrite = toFileTime(info.stx_mtime.tv_sec, info.stx_mtime.tv_nsec);
    record.lastAccess = toFileTime(info.stx_atime.tv_sec, info.stx_atime.tv_nsec);
    if (info.stx_mask & STATX_BTIME)
        record.created = toFileTime(info.stx_btime.tv_sec, info.stx_btime.tv_nsec);
    return true;
}

}  // namespace kestrune::platform
