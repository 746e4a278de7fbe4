#include "ui/links/LinkCommandFixture.h"

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QMenuBar>

#include "commands/links/ShellFolders.h"
#include "platform/Registry.h"
#include "support/StoreAccess.h"

namespace kestrune::test {

using platform::RootKey;

void LinkCommandTest::SetUp() {
    // QStandardPaths reads the desktop folder from here.
    env.tree().file("config/user-dirs.dirs", ("XDG_DESKTOP_DIR=\"" + desktop() + "\"\n").toUtf8());
    // Where the system keeps the shell folders itself, a profile has them
    // from the start.
    if (!env.services().paths().standInProfile) freshProfile();
}

void LinkCommandTest::freshProfile() {
    if (env.services().paths().standInProfile) {
        // The key is emptied first, so the values afterwards are only those desktopFolder writes,
        // not ones left by SetUp or an earlier call.
        setShellFolders({});
        desktopFolder(env.services());  // seeds the three values, makes the folders
        return;
    }
    // mkpath also makes missing parents, so making quickLaunch() creates appData() above it too.
    for (const QString& folder : {desktop(), quickLaunch(), programs()}) QDir().mkpath(folder);
    setShellFolders({{"Desktop", desktop()}, {"AppData", appData()}, {"Programs", programs()}});
}

MainWindow& LinkCommandTest::ready() {
    MainWindow& window = start();
    EXPECT_TRUE(waitForSearches());
    env.dialogs().shown.clear();
    // Counted after the start-up searches and the clearing of their boxes, so newHistory() leaves
    // out every line written during start-up.
    historyBase_ = window.History->count();
    return window;
}

QString LinkCommandTest::folderOf(ProgramId id) {
    // Talvano gets the tree's tools folder plus a separator; every other program gets `suite`
    // unchanged, so it carries a separator only if `suite` does.
    return id == ProgramId::Talvano ? env.tree().absolute("tools") + QDir::separator() : suite;
}

void LinkCommandTest::placeSuite() {
    env.tree().mkdir("tools");
    // Kestrune is never marked found or missing here or in setAllMissing().
    for (const SuiteProgram& program : SuiteCatalogue::programs())
        if (program.id != ProgramId::Kestrune)
            setFound(program.id, folderOf(program.id).toStdString());
}

void LinkCommandTest::setMissing(ProgramId id) {
    setNotFound(id);
}

void LinkCommandTest::setAllMissing() {
    for (const SuiteProgram& program : SuiteCatalogue::programs())
        if (program.id != ProgramId::Kestrune) setMissing(program.id);
}

void LinkCommandTest::trigger(const QStringList& path) {
    QList<QAction*> actions = main->mainMenu->actions();
    // Each level is matched by its exact text, mnemonic ampersands included; if two actions share
    // a text, the later one wins.
    for (int level = 0; level < path.size(); ++level) {
        QAction* found = nullptr;
        for (QAction* action : actions)
            if (action->text() == path[level]) found = action;
        // ASSERT_* returns from trigger on failure, so nothing is triggered when any level of the
        // path is missing.
        ASSERT_NE(found, nullptr) << path.join(" > ").toStdString();
        if (level + 1 == path.size()) {
            found->trigger();
            return;
        }
        // Only the last entry of `path` may be a plain action; every earlier one must open a
        // submenu.
        ASSERT_NE(found->menu(), nullptr) << path[level].toStdString();
        actions = found->menu()->actions();
    }
}

QStringList LinkCommandTest::newHistory() const {
    // mid() gives an empty list when no lines were added since ready().
    return historyLines().mid(historyBase_);
}

bool LinkCommandTest::lastLineSelected() const {
    return main->History->currentIndex() == main->History->count() - 1;
}

void LinkCommandTest::setShellFolders(const QMap<QString, QString>& values) {
    auto& store = env.registry();
    // Deleting before creating means names missing from `values` do not survive; an empty map
    // leaves an empty key.
    store.deleteKey(RootKey::CurrentUser, kShellFoldersKey);
    store.createKey(RootKey::CurrentUser, kShellFoldersKey);
    for (auto it = values.begin(); it != values.end(); ++it)
        setStoreString(store, RootKey::CurrentUser, kShellFoldersKey, it.key().toStdString(),
                       it.value().toStdString());
}

std::string LinkCommandTest::shellFolderValue(const char* name) {
    return storeString(env.registry(), RootKey::CurrentUser, kShellFoldersKey, name);
}

void LinkCommandTest::makeUserStoreReadOnly() {
    ASSERT_TRUE(test::makeStoreReadOnly(env.registry(), RootKey::CurrentUser));
    // Checks that the change took effect: the Software key must no longer open for full access.
    ASSERT_FALSE(env.registry().opensForFullAccess(RootKey::CurrentUser, "Software"));
}

void LinkCommandTest::makeUserStoreWritable() {
    ASSERT_TRUE(test::makeStoreWritable(env.registry(), RootKey::CurrentUser));
    ASSERT_TRUE(env.registry().opensForFullAccess(RootKey::CurrentUser, "Software"));
}

QString LinkCommandTest::desktop() {
    return env.tree().absolute("home/Desktop");
}

QString LinkCommandTest::appData() {
    return QString::fromStdString(env.services().paths().dataDir) + native("/profile/AppData");
}

QString LinkCommandTest::quickLaunch() {
    return appData() + native("/Microsoft/Internet Explorer/Quick Launch");
}

QString LinkCommandTest::programs() {
    return QString::fromStdString(env.services().paths().dataDir) +
           native("/profile/Start Menu/Programs");
}

QString LinkCommandTest::executable() {
    return QString::fromStdString(env.services().paths().executablePath);
}

std::optional<platform::ShellLinkData> LinkCommandTest::readLink(const QString& file) {
    return platform::loadShellLink(file.toStdString());
}

// Qt on Windows takes a .lnk file for a link to its target, and one whose
// target is missing for a system file.
QStringList LinkCommandTest::linkFiles(const QString& folder) {
    return QDir(folder).entryList({"*.lnk"}, QDir::Files | QDir::System, QDir::Name);
}

}  // namespace kestrune::test
