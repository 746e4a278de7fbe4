#include "platform/FileSystem.h"
#include "platform/ShellLinkFile.h"

namespace kestrune::platform {

bool saveShellLink(const std::string& linkFile, const ShellLinkData& data) {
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
