// The stand-in profile: the shell folders are seeded into the user's hive
// the first time they are needed, as a fresh Windows profile has them.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "commands/links/LinkCommandFixture.h"
#include "commands/links/ShellFolders.h"
#include "platform/Registry.h"
#include "support/StoreText.h"

using namespace kestrune;
using namespace kestrune::test;
using platform::RootKey;

namespace {

class StandInShellFolders : public LinkCommandTest {
  protected:
    platform::RegistryStore& store() { return env.registry(); }
    bool isFolder(const QString& path) { return QFileInfo(path).isDir(); }
};

}  // namespace

TEST_F(StandInShellFolders, FreshProfileGetsTheThreeValuesAndTheirFolders) {
    ASSERT_FALSE(store().keyExists(RootKey::CurrentUser, kShellFoldersKey));
    EXPECT_EQ(desktopFolder(env.services()), desktop());
    EXPECT_EQ(store().valueNames(RootKey::CurrentUser, kShellFoldersKey),
              std::vector<std::string>({"Desktop", "AppData", "Programs"}));
    EXPECT_EQ(shellFolderValue("Desktop"), desktop().toStdString());
    EXPECT_EQ(shellFolderValue("AppData"), appData().toStdString());
    EXPECT_EQ(shellFolderValue("Programs"), programs().toStdString());
    EXPECT_TRUE(isFolder(desktop()));
    EXPECT_TRUE(isFolder(quickLaunch()));
    EXPECT_TRUE(isFolder(programs()));
    EXPECT_EQ(quickLaunchFolder(env.services()), quickLaunch());
    EXPECT_EQ(programsFolder(env.services()), programs());
}

// The seeded store is one that regedit imports: check the file itself.
TEST_F(StandInShellFolders, SeededValuesLandInTheUserHive) {
    programsFolder(env.services());
    QFile hive(QString::fromStdString(store().hiveFile(RootKey::CurrentUser)));
    ASSERT_TRUE(hive.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(storeText(hive.readAll()));
    EXPECT_TRUE(
        text.contains("[HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\"
                      "Explorer\\Shell Folders]"))
        << text.toStdString();
    EXPECT_TRUE(text.contains("\"Programs\"=")) << text.toStdString();
}

// What the user set stays, and the folders it names are not created.
TEST_F(StandInShellFolders, ExistingValuesAreLeftAsTheyAre) {
    const QString ownDesktop = env.tree().absolute("elsewhere/Bureaublad");
    setShellFolders({{"desktop", ownDesktop}, {"Programs", ""}});
    EXPECT_EQ(desktopFolder(env.services()), ownDesktop);
    EXPECT_EQ(shellFolderValue("Desktop"), ownDesktop.toStdString());
    EXPECT_EQ(shellFolderValue("Programs"), "");
    EXPECT_EQ(shellFolderValue("AppData"), appData().toStdString());
    EXPECT_FALSE(QFileInfo::exists(ownDesktop));
    EXPECT_FALSE(QFileInfo::exists(desktop()));
    EXPECT_FALSE(QFileInfo::exists(programs()));
    EXPECT_TRUE(isFolder(quickLaunch()));
    EXPECT_EQ(programsFolder(env.services()), "");
}

// Seeding happens only where the key may be written: a store that may not be
// written is read as it stands, which gives no folder at all.
TEST_F(StandInShellFolders, ReadOnlyStoreIsNotSeeded) {
    makeUserStoreReadOnly();
    const QByteArray before =
        readFile(QString::fromStdString(store().hiveFile(RootKey::CurrentUser)));
    EXPECT_EQ(desktopFolder(env.services()), "");
    EXPECT_EQ(quickLaunchFolder(env.services()), "");
    EXPECT_EQ(programsFolder(env.services()), "");
    EXPECT_FALSE(store().keyExists(RootKey::CurrentUser, kShellFoldersKey));
    EXPECT_FALSE(QFileInfo::exists(desktop()));
    EXPECT_FALSE(QFileInfo::exists(appData()));
    EXPECT_FALSE(QFileInfo::exists(programs()));
    QFile hive(QString::fromStdString(store().hiveFile(RootKey::CurrentUser)));
    ASSERT_TRUE(hive.open(QIODevice::ReadOnly));
    EXPECT_EQ(hive.readAll(), before);
}

// Through the menu: the first shortcut command on a fresh profile puts its
// link into the user's desktop folder.
TEST_F(StandInShellFolders, FirstCommandOnAFreshProfileWritesToTheDesktop) {
    ready();
    putLinks(ShortcutPlace::Desktop, "&Maintenance Program");
    EXPECT_EQ(linkFiles(desktop()), QStringList{"Kestrune.lnk"});
    EXPECT_EQ(newHistory(), QStringList{"Kestrune program put on desktop"});
}
