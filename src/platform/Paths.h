#pragma once

// Back-end contract: where things are. Paths::fromEnvironment (all fields), kSeparator,
// currentDriveRoot, ownExecutableName and dataLocationsText are supplied by
// the back end; the rest is portable (Paths.cpp).

#include <string>
#include <string_view>

#include "platform/FileSystem.h"

namespace kestrune::platform {

// Where the stand-ins keep their files, and where the program itself lies.
struct Paths {
    std::string configDir;       // $XDG_CONFIG_HOME/kestrune: the registry store
    std::string dataDir;         // $XDG_DATA_HOME/kestrune: the stand-in profile
    std::string systemDir;       // dataDir/system: stands for the Windows system folder
    std::string executablePath;  // full path of the running program's file
    // Where the update check saves the version file and the response header,
    // each ending with a separator; empty means the current folder.
    std::string versionFileFolder;
    std::string headerFileFolder;
    // Where a mend of the shell entries keeps what it replaces, a folder per
    // mend, ending with a separator; empty when there is no such folder.
    std::string mendBackupFolder;
    // Whether the shell folders are the stand-in profile's, seeded on first
    // use; on Windows the system keeps its own in the registry.
    bool standInProfile = true;

    // Built from the user's environment (on POSIX XDG_CONFIG_HOME /
    // XDG_DATA_HOME or their defaults under HOME).
    static Paths fromEnvironment(const std::string& executablePath);

    // The folder of the running program's file, ending with a separator.
    std::string executableFolder() const;
    // The windowed program's file, which Kestrune's own links name: the
    // running one, or the one beside the console program that runs.
    std::string windowedProgramPath() const;
};

// The native path separator ('/' on POSIX, '\\' on Windows).
extern const char kSeparator;

// Whether `c` ends a folder name in a path: the native separator, or '/',
// which Windows takes as one too.
inline bool isSeparator(char c) {
    return c == kSeparator || c == '/';
}

// The path with every '/' turned into the native separator: what Windows
// keeps and hands to other programs uses '\\' only, whatever a dialog or
// the user gave. Unchanged on POSIX.
std::string nativeSeparators(std::string path);

// The folder as it stands when it ends with a separator, else with the
// native one added.
std::string withTrailingSeparator(const std::string& folder);

// The root of the current drive (what an empty search folder stands for):
// on POSIX the mount point of the file system that holds the current folder.
std::string currentDriveRoot();

// The file name of the program's own executable ("Kestrune.exe" on Windows).
std::string ownExecutableName();

// Where the program keeps its data, in words for a user (its --help).
std::string dataLocationsText();

// Everything up to and including the last separator or colon; empty if none.
std::string folderPart(const std::string& path);

// `name` below `folder`, with one separator between them whatever the folder
// ends with: the one way a folder and a name become a path. An empty folder
// leaves the name as it is.
std::string joinPath(std::string_view folder, std::string_view name);

}  // namespace kestrune::platform
