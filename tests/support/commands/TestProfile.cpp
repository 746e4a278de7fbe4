/*
 * Prepares and inspects the user's profile for the link tests: the shell-folders key in the
 * isolated store, and the desktop, AppData, Quick Launch and Programs paths built from the test
 * tree and the services' data folder. prepare() writes the XDG file that points the desktop into
 * the tree and, unless paths().standInProfile is set, makes the folders and key through fresh().
 * The read-only and writable toggles check their result by opening Software for full access.
 */
#include "support/commands/TestProfile.h"

#include <gtest/gtest.h>

#include <QDir>

#include "commands/links/ShellFolders.h"
#include "core/services/Services.h"
#include "platform/Registry.h"
#include "support/RegValues.h"
#include "support/StoreAccess.h"

namespace kestrune::test {

using platform::RootKey;

void TestProfile::prepare() {
    // QStandardPaths reads the desktop folder from here.
    env_.tree().file("config/user-dirs.dirs", ("XDG_DESKTOP_DIR=\"" + desktop() + "\"\n").toUtf8());
    // With standInProfile set, prepare() creates neither folders nor key; a test that wants them
    // calls fresh() itself.
    if (!env_.services().paths().standInProfile) fresh();
}

void TestProfile::fresh() {
    if (env_.services().paths().standInProfile) {
        // The key is emptied first, so the values it holds afterwards are the ones desktopFolder()
        // wrote.
        setShellFolders({});
        desktopFolder(env_.services());  // seeds the three values, makes the folders
        return;
    }
    // mkpath also makes missing parents, so Quick Launch brings AppData and Microsoft with it.
    for (const QString& folder : {desktop(), quickLaunch(), programs()}) QDir().mkpath(folder);
    setShellFolders({{"Desktop", desktop()}, {"AppData", appData()}, {"Programs", programs()}});
}

void TestProfile::setShellFolders(const QMap<QString, QString>& values) {
    auto& store = env_.registry();
    // Deleting and recreating the key drops any value not in `values`; an empty map leaves an
    // empty key rather than none.
    store.deleteKey(RootKey::CurrentUser, kShellFoldersKey);
    store.createKey(RootKey::CurrentUser, kShellFoldersKey);
    for (auto it = values.begin(); it != values.end(); ++it)
        setStoreString(store, RootKey::CurrentUser, kShellFoldersKey, it.key().toStdString(),
                       it.value().toStdString());
}

std::string TestProfile::shellFolderValue(const char* name) {
    return storeString(env_.registry(), RootKey::CurrentUser, kShellFoldersKey, name);
}

void TestProfile::makeUserStoreReadOnly() {
    // A failed ASSERT here returns only from this helper, so the calling test goes on unless it
    // checks for a fatal failure.
    ASSERT_TRUE(test::makeStoreReadOnly(env_.registry(), RootKey::CurrentUser));
    ASSERT_FALSE(env_.registry().opensForFullAccess(RootKey::CurrentUser, "Software"));
}

void TestProfile::makeUserStoreWritable() {
    ASSERT_TRUE(test::makeStoreWritable(env_.registry(), RootKey::CurrentUser));
    ASSERT_TRUE(env_.registry().opensForFullAccess(RootKey::CurrentUser, "Software"));
}

QString TestProfile::desktop() {
    return env_.tree().absolute("home/Desktop");
}

QString TestProfile::appData() {
    return QString::fromStdString(env_.services().paths().dataDir) + native("/profile/AppData");
}

QString TestProfile::quickLaunch() {
    // Quick Launch lies below appData(), so it changes with dataDir too.
    return appData() + native("/Microsoft/Internet Explorer/Quick Launch");
}

QString TestProfile::programs() {
    return QString::fromStdString(env_.services().paths().dataDir) +
           native("/profile/Start Menu/Programs");
}

QString TestProfile::executable() {
    return QString::fromStdString(env_.services().paths().executablePath);
}

std::optional<platform::ShellLinkData> TestProfile::readLink(const QString& file) {
    return platform::loadShellLink(file.toStdString());
}

// Qt on Windows takes a .lnk file for a link to its target, and one whose
// target is missing for a system file.
QStringList TestProfile::linkFiles(const QString& folder) {
    // The result is sorted by name and holds files only, with system files included.
    return QDir(folder).entryList({"*.lnk"}, QDir::Files | QDir::System, QDir::Name);
}

}  // namespace kestrune::test
