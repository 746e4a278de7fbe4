// Version records on POSIX: the portable reader on the file's bytes.

#include "platform/FileFacts.h"
#include "platform/FileSystem.h"
#include "platform/PeVersionReader.h"
#include "platform/VersionInfo.h"

namespace kestrune::platform {

VersionRecord readVersionRecord(const std::string& path, LanguageId userLanguage) {
    VersionRecord record;
    const std::string resolved = resolveCaseInsensitive(path);
    if (!readFileFacts(resolved, record)) return {};
    if (const auto source = openFileSource(resolved))
        readEmbeddedVersion(*source, record, userLanguage);
    return record;
}

}  // namespace kestrune::platform
