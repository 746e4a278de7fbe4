/*
 * Reads two facts at start: the version text of user.exe in the system folder, with a Quick Launch
 * flag taken from it, and the suite folder stored under the maker's key in HKEY_LOCAL_MACHINE.
 * readSuiteFolder picks a reader by the access asked for. One reader opens the key through a
 * Registry and may write a missing `Location`. The other only queries the RegistryStore and never
 * writes. The line builders turn these results into report text, and machineStoreProblems keeps
 * only the problems of the machine hive's file.
 */
#include "core/inventory/SuiteStart.h"

#include "platform/Errors.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/SystemInfo.h"
#include "platform/VersionInfo.h"

namespace kestrune {

namespace {

const char* const kMakerKey = "Software\\Nalvor";
const char* const kLocation = "Location";

// A key the user may only read is read all the same; only a missing
// `Location` needs the right to change it.
SuiteFolderRead readAndCreate(platform::RegistryStore& store, const std::string& ownFolder) {
    platform::Registry registry(store);
    registry.setRootKey(platform::RootKey::LocalMachine);
    // A missing maker's key gives the default read: not configured, with an empty folder.
    if (!registry.openKey(kMakerKey, false)) return {};
    SuiteFolderRead read{true, {}, {}};
    if (!registry.valueExists(kLocation)) {
        const std::string own = platform::nativeSeparators(ownFolder);
        try {
            registry.writeString(kLocation, own);
        } catch (const platform::AccessDenied& denied) {
            read.folder = own;
            read.notStored = denied.what();
            return read;
        }
    }
    // After a successful write the value is read back, so the folder returned is the one the store
    // now holds.
    read.folder = platform::nativeSeparators(registry.readString(kLocation));
    return read;
}

SuiteFolderRead readOnly(const platform::RegistryStore& store, const std::string& ownFolder) {
    const auto root = platform::RootKey::LocalMachine;
    if (!store.keyExists(root, kMakerKey)) return {};
    const auto value = store.value(root, kMakerKey, kLocation);
    // A missing value means the own folder, reported as configured, and nothing is written.
    if (!value) return {true, platform::nativeSeparators(ownFolder), {}};
    if (value->type != platform::ValueType::String)
        throw platform::Error(platform::formatMessage("Invalid data type for '%s'", kLocation));
    return {true, platform::nativeSeparators(value->text), {}};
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
    const qsizetype dot = windows.version.indexOf(QLatin1Char('.'));
    // For "4.10.2222" the dot is at 1 and the next character is '1', so Quick Launch is on. For
    // "4.00.950" it is '0', so it is off. With no dot, or a dot at the end, the null QChar is no
    // digit and the flag stays false.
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

QStringList machineStoreProblems(const platform::RegistryStore& store) {
    const std::string hive = store.hiveFile(platform::RootKey::LocalMachine);
    QStringList problems;
    // With no hive file name every problem is kept. Otherwise rfind at 0 keeps only the problems
    // that begin with that file's path.
    for (const std::string& problem : store.problems())
        if (hive.empty() || problem.rfind(hive, 0) == 0)
            problems << QString::fromStdString(problem);
    return problems;
}

QString locationNotStoredLine(const SuiteFolderRead& read) {
    return QStringLiteral("The Sonavel location ") + QString::fromStdString(read.folder) +
           QStringLiteral(" is used until Kestrune ends: it could not be stored in ") +
           QString::fromStdString(
               platform::fullKeyName(platform::RootKey::LocalMachine, kMakerKey)) +
           QStringLiteral(", which needs administrator rights.");
}

SuiteFolderRead readSuiteFolder(platform::RegistryStore& store, const std::string& ownFolder,
                                LocationAccess access) {
    return access == LocationAccess::ReadAndCreate ? readAndCreate(store, ownFolder)
                                                   : readOnly(store, ownFolder);
}

}  // namespace kestrune
