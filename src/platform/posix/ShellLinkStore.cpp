#include "platform/FileSystem.h"
#include "platform/ShellLinkFile.h"

namespace kestrune::platform {

// The file format holds every field whole: only the file itself can fail.
bool saveShellLink(const std::string& linkFile, const ShellLinkData& data, std::string*) {
    ShellLinkData stored = data;
    const auto target = linkTargetFacts(data.path);
    if (target) stored.path = resolveCaseInsensitive(data.path);
    std::string error;
    return replaceFileAtomically(
        linkFile, encodeShellLink(stored, target.value_or(LinkTargetFacts{})), error);
}

std::optional<ShellLinkData> loadShellLink(const std::string& linkFile) {
    const auto bytes = readRegularFile(linkFile, kMaxShellLinkFileSize);
    if (!bytes) return std::nullopt;
    return parseShellLink(reinterpret_cast<const unsigned char*>(bytes->data()), bytes->size());
}

}  // namespace kestrune::platform
