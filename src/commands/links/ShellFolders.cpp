#include "commands/links/ShellFolders.h"

#include <QDir>
#include <QStandardPaths>
#include <array>
#include <optional>

#include "core/services/Services.h"
#include "platform/Paths.h"
#include "platform/Registry.h"

namespace kestrune {

namespace {

struct SeededValue {
    const char* name;
    // Points to the ShellFolderDefaults member that holds this value's default, so one loop can
    // seed all three values.
    QString ShellFolderDefaults::*folder;
    const char* createdBelow;  // the folder created is the value followed by this
};

const std::array<SeededValue, 3> kSeededValues{{
    {"Desktop", &ShellFolderDefaults::desktop, ""},
    {"AppData", &ShellFolderDefaults::appData, kQuickLaunchSuffix},
    {"Programs", &ShellFolderDefaults::programs, ""},
}};

std::string text(const QString& value) {
    return value.toStdString();
}

}  // namespace

ShellFolderDefaults standInShellFolders(const platform::Paths& paths) {
    // Defaults live under dataDir/profile. Only the desktop prefers the system's writable
    // location, and falls back when Qt reports none.
    const QString profile = QString::fromStdString(paths.dataDir) + QStringLiteral("/profile");
    QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty()) desktop = profile + QStringLiteral("/Desktop");
    return {desktop, profile + QStringLiteral("/AppData"),
            profile + QStringLiteral("/Start Menu/Programs")};
}

// A store the user may not change is read as it is: seeding is no command
// of the user's, and must not fail one.
void seedShellFolders(platform::RegistryStore& store, const ShellFolderDefaults& defaults) {
    if (!store.mayChange(platform::RootKey::CurrentUser, kShellFoldersKey)) return;
    platform::Registry registry(store);
    registry.setRootKey(platform::RootKey::CurrentUser);
    if (!registry.openKey(kShellFoldersKey, true)) return;
    for (const SeededValue& seeded : kSeededValues) {
        // A value already present is kept, so repeating the seeding on every lookup changes
        // nothing that exists.
        if (registry.valueExists(seeded.name)) continue;
        const QString& folder = defaults.*seeded.folder;
        // For AppData, the folder made is the value plus the Quick Launch suffix, so the links'
        // folder exists even though the stored value stops at AppData.
        platform::makeFolders(text(folder + QLatin1String(seeded.createdBelow)));
        registry.writeString(seeded.name, text(folder));
    }
    registry.closeKey();
}

std::optional<QString> readShellFolder(platform::RegistryStore& store, const char* valueName) {
    platform::Registry registry(store);
    registry.setRootKey(platform::RootKey::CurrentUser);
    // A key that cannot be opened yields nothing, and so does a missing value below.
    if (!registry.openKey(kShellFoldersKey, false)) return std::nullopt;
    std::optional<QString> folder;
    if (registry.valueExists(valueName))
        folder = QString::fromStdString(registry.readString(valueName));
    registry.closeKey();
    return folder;
}

namespace {

std::optional<QString> lookUp(Services& services, const char* valueName) {
    // Seeding runs on each lookup, so a value missing from the store is put back before it is
    // read.
    if (services.paths().standInProfile)
        seedShellFolders(services.registry(), standInShellFolders(services.paths()));
    return readShellFolder(services.registry(), valueName);
}

}  // namespace

QString desktopFolder(Services& services) {
    return lookUp(services, "Desktop").value_or(QString());
}

QString quickLaunchFolder(Services& services) {
    const auto appData = lookUp(services, "AppData");
    // Without a value the suffix alone would name a folder at the root.
    return appData ? *appData + QDir::toNativeSeparators(QLatin1String(kQuickLaunchSuffix))
                   : QString();
}

QString programsFolder(Services& services) {
    return lookUp(services, "Programs").value_or(QString());
}

}  // namespace kestrune
