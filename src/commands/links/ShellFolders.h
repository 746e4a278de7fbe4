#pragma once

#include <QString>
#include <optional>

namespace kestrune {

namespace platform {
class RegistryStore;
struct Paths;
}  // namespace platform

class Services;

// HKEY_CURRENT_USER key that names the user's shell folders.
inline constexpr const char* kShellFoldersKey =
    "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders";

// Below the "AppData" folder.
inline constexpr const char* kQuickLaunchSuffix = "/Microsoft/Internet Explorer/Quick Launch";

// What a fresh profile holds for the three values the shortcut commands read.
struct ShellFolderDefaults {
    QString desktop;
    QString appData;
    QString programs;
};

// The user's desktop folder and a profile of the stand-in's own below its
// data folder.
ShellFolderDefaults standInShellFolders(const platform::Paths& paths);

// Adds each of "Desktop", "AppData" and "Programs" that is missing, creating
// the folder it names (for "AppData" also its Quick Launch folder). Values
// already there are left alone; nothing happens when the key may not be
// written.
void seedShellFolders(platform::RegistryStore& store, const ShellFolderDefaults& defaults);

// A value of the key as stored; nothing when the key does not open for full
// access (it is never created here) or the value is missing.
std::optional<QString> readShellFolder(platform::RegistryStore& store, const char* valueName);

// The folder texts the commands use, empty when the value is missing. Each
// lookup first seeds the missing values of a stand-in profile (not on Windows,
// where the system keeps its own), then reads.
QString desktopFolder(Services& services);
QString quickLaunchFolder(Services& services);
QString programsFolder(Services& services);

}  // namespace kestrune
