#include "platform/Paths.h"

#include <cstdlib>

namespace kestrune::platform {

namespace {

std::string envOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return (value && *value) ? std::string(value) : fallback;
}

}  // namespace

extern const char kSeparator = '/';

Paths Paths::fromEnvironment(const std::string& executablePath) {
    const std::string home = envOr("HOME", "/tmp");
    Paths paths;
    paths.configDir = envOr("XDG_CONFIG_HOME", home + "/.config") + "/kestrune";
    paths.dataDir = envOr("XDG_DATA_HOME", home + "/.local/share") + "/kestrune";
    paths.systemDir = paths.dataDir + "/system";
    paths.executablePath = executablePath;
    return paths;
}

std::string currentDriveRoot() {
    return "/";
}

std::string ownExecutableName() {
    return "kestrune";
}

}  // namespace kestrune::platform
