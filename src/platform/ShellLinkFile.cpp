#include "platform/ShellLinkFile.h"

namespace kestrune::platform {

// Placeholder until the link format lands.
bool saveShellLink(const std::string&, const ShellLinkData&) {
    return false;
}
std::optional<ShellLinkData> loadShellLink(const std::string&) {
    return std::nullopt;
}

}  // namespace kestrune::platform
