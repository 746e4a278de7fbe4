#include "platform/VersionInfo.h"

namespace kestrune::platform {

void VersionInfo::setRetrieveFilename(const std::string& path) {
    if (path == filename_) return;
    filename_ = path;
    record_ = readVersionRecord(path, userLanguage_);
}

}  // namespace kestrune::platform
