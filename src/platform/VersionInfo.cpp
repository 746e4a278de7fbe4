#include "platform/VersionInfo.h"

namespace kestrune::platform {

// Placeholder until the PE reader lands.
VersionRecord readVersionRecord(const std::string&) {
    return {};
}

void VersionInfo::setRetrieveFilename(const std::string& path) {
    if (path == filename_) return;
    filename_ = path;
    record_ = readVersionRecord(path);
}

}  // namespace kestrune::platform
