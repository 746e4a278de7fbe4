#include "platform/Paths.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kestrune::platform {

namespace {

std::string envOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return (value && *value) ? std::string(value) : fallback;
}

bool exists(const std::string& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0;
}

std::string findInOtherCase(const std::string& folder, const std::string& name) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return {};
    std::string match;
    while (const dirent* entry = ::readdir(dir)) {
        if (::strcasecmp(entry->d_name, name.c_str()) == 0) {
            match = entry->d_name;
            break;
        }
    }
    ::closedir(dir);
    return match;
}

}  // namespace

Paths Paths::fromEnvironment(const std::string& executablePath) {
    const std::string home = envOr("HOME", "/tmp");
    Paths paths;
    paths.configDir = envOr("XDG_CONFIG_HOME", home + "/.config") + "/kestrune";
    paths.dataDir = envOr("XDG_DATA_HOME", home + "/.local/share") + "/kestrune";
    paths.systemDir = paths.dataDir + "/system";
    paths.executablePath = executablePath;
    return paths;
}

std::string Paths::executableFolder() const {
    return folderPart(executablePath);
}

std::string currentDriveRoot() {
    return "/";
}

std::string ownExecutableName() {
#ifdef _WIN32
    return "Kestrune.exe";
#else
    return "kestrune";
#endif
}

std::string folderPart(const std::string& path) {
    const auto at = path.find_last_of("/\\:");
    return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

std::string resolveCaseInsensitive(const std::string& path) {
    if (path.empty() || exists(path)) return path;
    std::string resolved;
    std::size_t start = 0;
    if (path.front() == '/') {
        resolved = "/";
        start = 1;
    }
    while (start <= path.size()) {
        const auto end = path.find('/', start);
        const std::string part = path.substr(start, end == std::string::npos ? end : end - start);
        if (!part.empty()) {
            const std::string spelt = resolved + part;
            if (!exists(spelt)) {
                const std::string other = findInOtherCase(resolved, part);
                resolved += other.empty() ? part : other;
            } else {
                resolved = spelt;
            }
        }
        if (end == std::string::npos) break;
        if (!part.empty()) resolved += '/';
        start = end + 1;
    }
    if (path.size() > 1 && path.back() == '/' && resolved.back() != '/') resolved += '/';
    return resolved;
}

bool makeFolders(const std::string& path) {
    std::error_code error;
    std::filesystem::create_directories(path, error);
    return std::filesystem::is_directory(path, error);
}

}  // namespace kestrune::platform
