// The paths the program builds below the suite folder and the folders its
// searches found: the searches, the folder verbs, the .db association and
// the links, end to end on real folders and a real store.

#include <gtest/gtest.h>

#include <QDir>
#include <fstream>

#include "commands/links/ShellFolders.h"
#include "commands/shell/DbAssociation.h"
#include "commands/shell/FolderVerbs.h"
#include "ui/links/LinkWindowFixture.h"

using namespace kestrune;
using namespace kestrune::test;
using platform::RootKey;

namespace {

using P = ProgramId;

class SuitePaths : public LinkWindowTest {
  protected:
    std::string classesText(const std::string& key) {
        return storeString(env.registry(), RootKey::ClassesRoot, key, "");
    }
    std::string stored() {
        return storeString(env.registry(), RootKey::LocalMachine, "Software\\Nalvor", "Location");
    }
    static void writeFile(const std::string& path, const QByteArray& bytes) {
        std::ofstream(path, std::ios::binary).write(bytes.constData(), bytes.size());
    }
};

}  // namespace

// `Location` as a user types it with the store tool, with or without its
// trailing separator: it is stored as typed, and every path built on it has
// one separator before the file name.
TEST_F(SuitePaths, LocationWithOrWithoutItsTrailingSeparator) {
    const QByteArray orbisk = readFixture("pe/all-fields/orbisk.exe");
    const QString folder = env.tree().mkdir("Sonavel Suite") + QDir::separator();
    for (const char* name : {"orbisk.exe", "lumeric.exe"})
        writeFile((folder + name).toStdString(), orbisk);
    const std::string expected = folder.toStdString();
    for (const std::string& location : {expected, expected.substr(0, expected.size() - 1)}) {
        SCOPED_TRACE(location);
        suite = folder;
        suiteBytes = location;
        ready();
        EXPECT_EQ(stored(), location);  // the user's spelling
        EXPECT_EQ(main->suiteFolder(), location);

        // Searches: the folder found ends with one separator.
        EXPECT_EQ(main->programState(P::Orbisk).folder, expected);
        EXPECT_EQ(testAccess(*main).programLocation(P::Orbisk), folder);
        EXPECT_EQ(testAccess(*main).fileVersionText(P::Orbisk), "1.5.0.13");

        // Verbs and association: built on the suite folder.
        addFolderVerbCommand(*main, FolderVerbId::Import);
        addFolderVerbCommand(*main, FolderVerbId::Lumeric);
        EXPECT_EQ(classesText("Folder\\Shell\\Import in ORBISK\\Command"),
                  "\"" + expected + "orbisk.exe\" /i \"%1\"");
        EXPECT_EQ(classesText("Folder\\Shell\\Open in Lumeric\\Command"),
                  "\"" + expected + "lumeric.exe\" \"%1\"");
        env.dialogs().yesNoAnswers.push_back(true);
        associateDbFiles(*main);
        EXPECT_EQ(classesText("ORBISK_File\\DefaultIcon"), "\"" + expected + "orbisk.exe\"");
        EXPECT_EQ(classesText("ORBISK_File\\Shell\\Open\\Command"),
                  "\"" + expected + "orbisk.exe\" \"%1\"");

        // Links: built on the folder found.
        trigger({"S&hortcuts", "Put on my Desktop", "&ORBISK"});
        const auto link = readLink(desktop() + "/Orbisk.lnk");
        ASSERT_TRUE(link.has_value());
        EXPECT_EQ(link->path, expected + "orbisk.exe");
        EXPECT_EQ(link->workingDirectory, expected);
        EXPECT_TRUE(env.dialogs().texts("error").isEmpty());
        main.reset();
        env.registry().deleteKey(RootKey::ClassesRoot, "Folder");
    }
}

// Commands given while the searches still run, as a user can in the first
// seconds: each one that needs where a program is names it and writes
// nothing; once the searches have ended the same commands work.
TEST_F(SuitePaths, CommandsDuringTheSearchesNameTheProgramAndWriteNothing) {
    const QByteArray orbisk = readFixture("pe/all-fields/orbisk.exe");
    for (const char* name : {"suite/orbisk.exe", "suite/lumeric.exe"})
        env.tree().file(name, orbisk);
    desktopFolder(env.services());  // seeds the profile: the folders exist
    start();
    const QByteArray before =
        readFile(QString::fromStdString(env.registry().hiveFile(RootKey::LocalMachine)));
    const auto commands = [this] {
        trigger({"&Shell", "Add", "ORBISK &Import extension"});
        trigger({"&Shell", "Add", "&Lumeric extension"});
        env.dialogs().yesNoAnswers = {true};
        trigger({"&Shell", "&Associate  .DB-files"});
        trigger({"S&hortcuts", "Put on my Desktop", "&ORBISK"});
        trigger({"S&hortcuts", "Put on my Desktop", "&All"});
        env.dialogs().inputAnswers = {{true, "Orbisk"}};
        trigger({"S&hortcuts", "&Make Program Group..."});
    };
    commands();
    const QString linkedPrograms =
        "ORBISK is still being searched\nSleevit is still being searched\nTalvano is still being "
        "searched\nLumeric is still being searched\nVendrix is still being searched\nQuenta is "
        "still being searched";
    EXPECT_EQ(env.dialogs().texts("message"),
              QStringList({"ORBISK is still being searched", "Lumeric is still being searched",
                           "ORBISK is still being searched", "ORBISK is still being searched",
                           linkedPrograms, linkedPrograms}));
    EXPECT_TRUE(env.dialogs().texts("question").isEmpty());
    EXPECT_TRUE(env.dialogs().texts("input").isEmpty());
    EXPECT_TRUE(env.dialogs().texts("error").isEmpty());
    EXPECT_EQ(readFile(QString::fromStdString(env.registry().hiveFile(RootKey::LocalMachine))),
              before);
    EXPECT_TRUE(linkFiles(desktop()).isEmpty());
    EXPECT_FALSE(QDir(programs() + "/Orbisk").exists());

    ASSERT_TRUE(waitForSearches());
    env.dialogs().shown.clear();
    commands();
    EXPECT_TRUE(env.dialogs().texts("error").isEmpty());
    EXPECT_EQ(storeString(env.registry(), RootKey::ClassesRoot, "ORBISK_File\\DefaultIcon", ""),
              "\"" + suite.toStdString() + "orbisk.exe\"");
    EXPECT_EQ(linkFiles(desktop()), QStringList({"Kestrune.lnk", "Lumeric.lnk", "Orbisk.lnk"}));
    EXPECT_EQ(linkFiles(programs() + "/Orbisk"),
              QStringList({"Kestrune.lnk", "Lumeric.lnk", "Orbisk.lnk"}));
}
