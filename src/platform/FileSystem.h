#pragma once

// Back-end contract: files and folders. Every function declared here is
// supplied by the back end compiled for the target system (posix/ or
// win32/); portable code reaches the file system only through them. Paths
// are UTF-8 bytes in the back end's native form.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/ByteSource.h"
#include "platform/VersionInfo.h"

namespace kestrune::platform {

// Up to `limit` bytes of a regular file, read without blocking: a missing
// file, a folder, a pipe or a device reads as nothing.
std::optional<std::string> readRegularFile(
    const std::string& path, std::size_t limit = std::numeric_limits<std::size_t>::max());

// Random access to a regular file (same rule as readRegularFile); null for
// anything else.
std::unique_ptr<ByteSource> openFileSource(const std::string& path);

// What Windows would say of an existing file or folder. On POSIX: archive is
// any regular file, hidden a name that begins with ".", read-only a missing
// owner write bit, system never; times from the file system, creation only
// where it is recorded.
struct FileStatus {
    bool folder = false;
    bool archive = false;
    bool hidden = false;
    bool readOnly = false;
    bool system = false;
    std::uint64_t size = 0;  // 0 for a folder
    std::optional<FileTime> created;
    std::optional<FileTime> lastAccess;
    std::optional<FileTime> lastWrite;
};

// Follows links; nothing when there is no such file or folder.
std::optional<FileStatus> fileStatus(const std::string& path);

bool isFolder(const std::string& path);

// A regular file, or a link to one: no folder, pipe, device or socket.
bool isRegularFile(const std::string& path);

// Why a folder cannot be walked. `reason` is the system's text for
// Unreadable, empty otherwise.
enum class FolderAccess { Listable, Missing, NotAFolder, Unreadable };
struct FolderCheck {
    FolderAccess access = FolderAccess::Listable;
    std::string reason;
};
FolderCheck checkFolder(const std::string& folder);

// The system's reason why an existing file cannot be opened for reading;
// empty when it can, or when it does not exist.
std::string fileReadProblem(const std::string& path);

// True when both paths name one existing file or folder (the same file
// reached through other letter case, a link or another spelling); false when
// either does not exist.
bool sameFile(const std::string& first, const std::string& second);

// One folder level; `error` is the system's reason when it fails.
// Why `name` is too long for a file or folder in `folder`, with the limit:
// "File name too long: a name here may have at most 255 bytes, and this one
// has 300"; empty when it fits.
std::string fileNameLengthProblem(const std::string& folder, const std::string& name);

enum class FolderCreation { Created, Existing, Failed };
FolderCreation createFolder(const std::string& path, std::string& error);

// Creates every missing folder along `path`; true when it exists afterwards.
bool makeFolders(const std::string& path);

// Resolves each component that does not exist as spelt to an existing entry of
// the same name in other letter case (as Windows treats names). Components
// without any match are kept as they are.
std::string resolveCaseInsensitive(const std::string& path);

// The one way files are written: a temporary file beside the target, flushed,
// renamed over it, and the rename flushed, so a crash leaves the old or the
// new file and never half of one. An existing file keeps its permissions; a
// symbolic link is followed and its target replaced, so the link stays. A
// dangling link or a loop refuses the write. `error` says why it failed:
// "FILE could not be written (REASON)".
bool replaceFileAtomically(const std::string& path, std::string_view bytes, std::string& error);

// Renames `from` to `to` in one step, replacing what `to` held.
bool renameReplacing(const std::string& from, const std::string& to, std::string& error);

}  // namespace kestrune::platform
