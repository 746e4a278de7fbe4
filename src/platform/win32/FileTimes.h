#pragma once

#include <windows.h>

#include <optional>

#include "platform/VersionInfo.h"

namespace kestrune::platform::win32 {

// A FILETIME (100 ns since 1601-01-01 UTC) as a point in time; nothing for
// the zero time, which a file system gives for a time it does not record.
std::optional<FileTime> toFileTime(const FILETIME& time);

}  // namespace kestrune::platform::win32
