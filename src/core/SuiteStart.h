#pragma once

#include <QString>
#include <string>

namespace kestrune {

namespace platform {
class RegistryStore;
class VersionInfo;
}  // namespace platform

// What the start learns of the system: the version text of its user.exe (or
// the running system's name) and whether Quick Launch is offered.
struct WindowsVersion {
    QString version;
    bool quickLaunch = false;
};

// Reads user.exe of the system folder with `reader`. Only the one character
// after the first "." counts: above 0, Quick Launch is offered.
WindowsVersion detectWindowsVersion(platform::VersionInfo& reader, const std::string& systemDir);

// "Detected Windows version: ..., Quick Launch is enabled|disabled"
QString windowsVersionLine(const WindowsVersion& windows);

// How the suite folder is read: the window opens the maker's key for every
// change and writes a missing `Location`; the report only reads.
enum class LocationAccess { ReadAndCreate, ReadOnly };

struct SuiteFolderRead {
    bool configured = false;  // the maker's key opened
    std::string folder;       // as the bytes the store holds; empty when not configured
};

// The suite folder from HKEY_LOCAL_MACHINE\Software\Nalvor, value
// `Location`. A missing `Location` is the program's own folder (written, when
// the access allows). Throws platform::Error when the write is refused or the
// value is not a string.
SuiteFolderRead readSuiteFolder(platform::RegistryStore& store, const std::string& ownFolder,
                                LocationAccess access);

inline constexpr const char* kNoConfigurationMessage = "No ORBISK configuration found.";

}  // namespace kestrune
