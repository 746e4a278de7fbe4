#pragma once

#include <QString>
#include <QStringList>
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

// How the suite folder is read: the window writes a missing `Location`; the
// report only reads.
enum class LocationAccess { ReadAndCreate, ReadOnly };

struct SuiteFolderRead {
    bool configured = false;  // the maker's key is there
    // As the bytes the store holds, with the native separators; empty when
    // not configured.
    std::string folder;
    // Why a missing `Location` could not be stored (the user may not change
    // the maker's key); the folder is then used for this run only.
    std::string notStored;
};

// The suite folder from HKEY_LOCAL_MACHINE\Software\Nalvor, value
// `Location`, read with reading rights only. A missing `Location` is the
// program's own folder (written, when the access asks for it and the user may
// change the key). Throws platform::Error when the write is refused for
// another reason or the value is not a string.
SuiteFolderRead readSuiteFolder(platform::RegistryStore& store, const std::string& ownFolder,
                                LocationAccess access);

// The problems of the store file that holds HKEY_LOCAL_MACHINE, where the
// suite folder is kept: while there are any, the suite folder cannot be
// known.
QStringList machineStoreProblems(const platform::RegistryStore& store);

inline constexpr const char* kNoConfigurationMessage = "No ORBISK configuration found.";

// The History line of a start whose `Location` could not be stored.
QString locationNotStoredLine(const SuiteFolderRead& read);

}  // namespace kestrune
