/*
 * Builds the program's per-user folder locations from the XDG environment variables, with defaults
 * under HOME, and finds the mount point that holds the current folder. Paths::fromEnvironment
 * fills one Paths value from the environment; currentDriveRoot walks upward with stat; the
 * remaining functions return fixed text.
 */
#include "platform/Paths.h"

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace kestrune::platform {

namespace {

// An unset and an empty variable both give the fallback, so an empty XDG_CONFIG_HOME still means
// HOME/.config.
std::string envOr(const char* name, const std::string& fallback) {
    const char* value = std::getenv(name);
    return (value && *value) ? std::string(value) : fallback;
}

}  // namespace

extern const char kSeparator = '/';

Paths Paths::fromEnvironment(const std::string& executablePath) {
    // With HOME unset or empty, configDir becomes /tmp/.config/kestrune.
    const std::string home = envOr("HOME", "/tmp");
    Paths paths;
    paths.configDir = envOr("XDG_CONFIG_HOME", home + "/.config") + "/kestrune";
    paths.dataDir = envOr("XDG_DATA_HOME", home + "/.local/share") + "/kestrune";
    paths.systemDir = paths.dataDir + "/system";
    paths.executablePath = executablePath;
    // An installed program's folder and the working folder are not the
    // user's to write.
    paths.versionFileFolder = envOr("XDG_CACHE_HOME", home + "/.cache") + "/kestrune/";
    // Both cache folders and mendBackupFolder end in '/', unlike configDir, dataDir and systemDir.
    paths.headerFileFolder = paths.versionFileFolder;
    paths.mendBackupFolder = paths.dataDir + "/mends/";
    return paths;
}

// The mount point of the file system that holds the current folder: the
// highest folder above it that is still on the same device.
std::string currentDriveRoot() {
    std::error_code error;
    std::filesystem::path folder = std::filesystem::current_path(error);
    struct stat here {};
    // Falls back to "/" when the current folder cannot be found or examined.
    if (error || ::stat(folder.c_str(), &here) != 0) return "/";
    // The walk stops at "/", which has no relative path, or below the first parent that fails stat
    // or lies on another device: from /home/u/src with /home mounted separately, it stops at
    // /home.
    while (folder.has_relative_path()) {
        const std::filesystem::path parent = folder.parent_path();
        struct stat above {};
        if (::stat(parent.c_str(), &above) != 0 || above.st_dev != here.st_dev) break;
        folder = parent;
    }
    std::string root = folder.string();
    // Gives "/home/"; "/" stays "/".
    if (root.back() != '/') root += '/';
    return root;
}

std::string ownExecutableName() {
    return "kestrune";
}

std::string dataLocationsText() {
    return "Kestrune keeps its registry store in $XDG_CONFIG_HOME/kestrune/ (default "
           "~/.config/kestrune/), the profile that stands in for the Windows folders in "
           "$XDG_DATA_HOME/kestrune/ (default ~/.local/share/kestrune/), with the backups of "
           "the shell entries that a mend replaced in its mends/ folder, and the version "
           "file and response header of the update check in $XDG_CACHE_HOME/kestrune/ "
           "(default ~/.cache/kestrune/).";
}

}  // namespace kestrune::platform
