#include "platform/Paths.h"

#include <shlobj.h>

#include <cstdlib>

#include "platform/win32/WinText.h"

namespace kestrune::platform {

namespace {

// Calls a "fill this buffer" function of the system until the buffer is big
// enough; empty when the call fails.
template <typename Fill>
std::wstring filledBuffer(Fill fill) {
    std::wstring buffer(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = fill(buffer.data(), static_cast<DWORD>(buffer.size()));
        if (length == 0) return {};
        if (length < buffer.size()) {
            buffer.resize(length);
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string appDataFolder() {
    const wchar_t* value = ::_wgetenv(L"APPDATA");
    return value && *value ? win32::narrow(value) : std::string();
}

// The user's local application data (%LOCALAPPDATA%), or the shell's name
// for it where the variable is not set.
std::string localAppDataFolder() {
    const wchar_t* value = ::_wgetenv(L"LOCALAPPDATA");
    if (value && *value) return win32::narrow(value);
    wchar_t folder[MAX_PATH];
    if (SUCCEEDED(
            ::SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA, nullptr, SHGFP_TYPE_CURRENT, folder)))
        return win32::narrow(folder);
    return {};
}

// The folder where the Windows-version step finds user.exe.
std::string systemFolder() {
    return win32::narrow(filledBuffer([](wchar_t* buffer, DWORD size) {
        const UINT length = ::GetSystemDirectoryW(buffer, size);
        // Too small a buffer gives the size needed, terminator included.
        return length >= size ? size : static_cast<DWORD>(length);
    }));
}

std::string ownExecutablePath() {
    return win32::narrow(filledBuffer([](wchar_t* buffer, DWORD size) {
        const DWORD length = ::GetModuleFileNameW(nullptr, buffer, size);
        return length == size ? size : length;
    }));
}

}  // namespace

const char kSeparator = '\\';

Paths Paths::fromEnvironment(const std::string& executablePath) {
    Paths paths;
    // The registry store is the system's own registry: no folder.
    paths.configDir.clear();
    const std::string appData = appDataFolder();
    paths.dataDir = appData.empty() ? std::string() : appData + "\\Kestrune";
    paths.systemDir = systemFolder();
    paths.executablePath = executablePath.empty() ? ownExecutablePath() : executablePath;
    paths.standInProfile = false;
    // The program's folder (Program Files) and the working folder are not
    // the user's to write: the update check keeps its files with the user's.
    const std::string local = localAppDataFolder();
    paths.versionFileFolder = local.empty() ? std::string() : local + "\\Kestrune\\";
    paths.headerFileFolder = paths.versionFileFolder;
    paths.mendBackupFolder = local.empty() ? std::string() : local + "\\Kestrune\\Mends\\";
    return paths;
}

std::string currentDriveRoot() {
    const std::string current = win32::narrow(filledBuffer([](wchar_t* buffer, DWORD size) {
        const DWORD length = ::GetCurrentDirectoryW(size, buffer);
        return length >= size ? size : length;
    }));
    // "C:\..." has the root "C:\"; "\\server\share\..." has "\\server\share\".
    if (current.size() >= 2 && current[1] == ':') return current.substr(0, 2) + "\\";
    if (current.starts_with("\\\\")) {
        const auto share = current.find('\\', 2);
        const auto end = share == std::string::npos ? share : current.find('\\', share + 1);
        return (end == std::string::npos ? current : current.substr(0, end)) + "\\";
    }
    return "\\";
}

std::string ownExecutableName() {
    return "Kestrune.exe";
}

std::string dataLocationsText() {
    return "Kestrune keeps its settings in the Windows registry; the update check saves the "
           "version file version.ini and the response header Head.txt in "
           "%LOCALAPPDATA%\\Kestrune\\, and a mend of the shell entries keeps what it "
           "replaced in %LOCALAPPDATA%\\Kestrune\\Mends\\.";
}

}  // namespace kestrune::platform
