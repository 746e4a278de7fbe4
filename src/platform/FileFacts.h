#pragma once

#include <string>

#include "platform/VersionInfo.h"

namespace kestrune::platform {

// Fills the attributes and times of the file at `path` (taken as spelt) from
// the back end's fileStatus; false, with nothing set, when there is no such
// file.
bool readFileFacts(const std::string& path, VersionRecord& record);

}  // namespace kestrune::platform
