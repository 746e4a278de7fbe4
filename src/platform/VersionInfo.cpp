#include "platform/VersionInfo.h"

#include "platform/FileFacts.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/PeVersionReader.h"

namespace kestrune::platform {

VersionRecord readVersionRecord(const std::string& path, LanguageId userLanguage) {
    VersionRecord record;
    const std::string resolved = resolveCaseInsensitive(path);
    if (!readFileFacts(resolved, record)) return {};
    if (const auto source = openFileSource(resolved))
        readEmbeddedVersion(*source, record, userLanguage);
    return record;
}

void VersionInfo::setRetrieveFilename(const std::string& path) {
    if (path == filename_) return;
    filename_ = path;
    record_ = readVersionRecord(path, userLanguage_);
}

}  // namespace kestrune::platform
