/*
 * Gathers what the start learns of the system: the version of the system folder's user.exe, with
 * the Quick Launch rule, and the suite folder kept under the maker's key in the registry store.
 * readSuiteFolder takes one of two paths. One opens the key through a Registry object and writes a
 * missing Location. The other only inspects the store.
 */
#include "core/SuiteStart.h"

#include "platform/Errors.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/SystemInfo.h"
#include "platform/VersionInfo.h"

namespace kestrune {

namespace {

const char* const kMakerKey = "Software\\Nalvor";
const char* const kLocation = "Location";

SuiteFolderRead readAndCreate(platform::RegistryStore& store, const std::string& ownFolder) {
    platform::Registry registry(store);
    registry.setRootKey(platform::RootKey::LocalMachine);
    // A key that cannot be opened gives the default read: configured false and an empty folder.
    if (!registry.openKey(kMakerKey, false)) return {};
    SuiteFolderRead read{true, {}};
    try {
        if (!registry.valueExists(kLocation)) registry.writeString(kLocation, ownFolder);
        read.folder = registry.readString(kLocation);
    } catch (...) {
        registry.closeKey();
        throw;
    }
    registry.closeKey();
    return read;
}

SuiteFolderRead readOnly(const platform::RegistryStore& store, const std::string& ownFolder) {
    const auto root = platform::RootKey::LocalMachine;
    if (!store.keyExists(root, kMakerKey)) return {};
    const auto value = store.value(root, kMakerKey, kLocation);
    // A missing value counts as the own folder here, but nothing is written.
    if (!value) return {true, ownFolder};
    if (value->type != platform::ValueType::String)
        throw platform::Error(platform::formatMessage("Invalid data type for '%s'", kLocation));
    return {true, value->text};
}

}  // namespace

WindowsVersion detectWindowsVersion(platform::VersionInfo& reader, const std::string& systemDir) {
    reader.setRetrieveFilename(platform::joinPath(systemDir, "user.exe"));
    WindowsVersion windows{QString::fromStdString(reader.record().fileVersion), false};
    if (windows.version.isEmpty()) {
        // No system file of our own: name the running system, which has Quick
        // Launch, as the About window names it.
        windows.version = QString::fromStdString(platform::systemName());
        windows.quickLaunch = true;
        return windows;
    }
    // Example: "4.10.2222" has '1' after its first dot, so Quick Launch is offered, and "4.00.950"
    // has '0', so it is not. A trailing or missing dot gives a null QChar, which is no digit.
    const qsizetype dot = windows.version.indexOf(QLatin1Char('.'));
    const QChar next =
        dot >= 0 && dot + 1 < windows.version.size() ? windows.version.at(dot + 1) : QChar();
    windows.quickLaunch = next.isDigit() && next.digitValue() > 0;
    return windows;
}

QString windowsVersionLine(const WindowsVersion& windows) {
    return QStringLiteral("Detected Windows version: ") + windows.version +
           (windows.quickLaunch ? QStringLiteral(", Quick Launch is enabled")
                                : QStringLiteral(", Quick Launch is disabled"));
}

SuiteFolderRead readSuiteFolder(platform::RegistryStore& store, const std::string& ownFolder,
                                LocationAccess access) {
    return access == LocationAccess::ReadAndCreate ? readAndCreate(store, ownFolder)
                                                   : readOnly(store, ownFolder);
}

}  // namespace kestrune
