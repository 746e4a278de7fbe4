/*
 * Tests the commands that associate .DB files with Orbisk and remove that association. Each runs
 * through the fixture's run() with queued yes/no answers, and the tests then inspect the registry
 * keys, the hive text, the dialogs and the History lines left behind. SetUp marks Orbisk installed
 * so that association has a program to name. seedOtherProgramsKeys and expectOtherProgramsKeysKept
 * frame the tests that must not disturb another program's entries under .db, and expectAssociated
 * checks every key and value a successful association leaves. Several tests compare the whole
 * machine hive text before and after a command to show that a declined or refused command wrote
 * nothing.
 */
#include <QFileInfo>
#include <algorithm>
#include <functional>

#include "commands/shell/DbAssociation.h"
#include "support/commands/ShellFixture.h"

using namespace kestrune;
using namespace kestrune::test;
using platform::RootKey;
using platform::ValueType;

namespace {

// The exact question text; tests compare dialog texts word for word.
const QString kQuestion =
    "Are you sure you want to associate .DB files with the Orbisk program?\n"
    "There may be other programs, such as Paradox, associated with this extension.";
const QString kAdded = "Shell-extension for ORBISK-Files added.";
const QString kDeleted = "Shell-extension for ORBISK-Files deleted.";
const QString kNothingDeleted = "Shell-extension for ORBISK-Files was not there: nothing deleted";
const QString kNothing = "No association found!";

}  // namespace

class DbAssociation : public ShellTest {
  protected:
    // The fixture's SetUp must run first; then Orbisk is marked installed with a version, so the
    // association commands find it.
    void SetUp() override {
        ShellTest::SetUp();
        setInstalled(ProgramId::Orbisk, "1.5.0.13");
    }
    // The answer is queued before the command runs. A command that never asks leaves it queued,
    // which AssociatingNeedsOrbiskFound checks.
    void associate(bool answer) {
        env.dialogs().yesNoAnswers.push_back(answer);
        run([&] { associateDbFiles(*context); });
    }
    void removeAssociation() {
        run([&] { removeDbAssociation(*context); });
    }
    // Reads through ClassesRoot, the merged view, which tests compare with what is written under
    // the machine's or the user's classes.
    std::vector<std::string> valueNames(const std::string& key) {
        return env.registry().valueNames(RootKey::ClassesRoot, key);
    }
    // Sorted, so the comparisons do not depend on the order in which the store lists subkeys.
    std::vector<std::string> subkeys(const std::string& key) {
        auto names = env.registry().subkeyNames(RootKey::ClassesRoot, key);
        std::sort(names.begin(), names.end());
        return names;
    }
    // Keys and values another program keeps below ".db". "PerceivedType"
    // happens to name the subkey "ShellNew".
    void seedOtherProgramsKeys() {
        setText(RootKey::ClassesRoot, ".db", "", "Paradox.Table");
        // Since the value's text equals a subkey's name, expectOtherProgramsKeysKept checks that
        // both the value and the subkey survive.
        setText(RootKey::ClassesRoot, ".db", "PerceivedType", "ShellNew");
        setText(RootKey::ClassesRoot, ".db\\ShellNew", "NullFile", "");
        setText(RootKey::ClassesRoot, ".db\\OpenWithProgids", "Paradox.Table", "");
        // This class sits outside .db; association must leave it untouched even though .db is
        // taken from it.
        setText(RootKey::ClassesRoot, "Paradox.Table\\Shell\\Open\\Command", "", "pdox.exe \"%1\"");
    }
    // The .db default value is not checked here, since associating replaces it and removing
    // empties it.
    void expectOtherProgramsKeysKept() {
        EXPECT_EQ(subkeys(".db"), std::vector<std::string>({"OpenWithProgids", "ShellNew"}));
        EXPECT_EQ(text(RootKey::ClassesRoot, ".db", "PerceivedType"), "ShellNew");
        EXPECT_EQ(text(RootKey::ClassesRoot, ".db\\ShellNew", "NullFile"), "");
        EXPECT_EQ(text(RootKey::ClassesRoot, "Paradox.Table\\Shell\\Open\\Command"),
                  "pdox.exe \"%1\"");
    }
    // Each key must hold only its default value, and ORBISK_File only DefaultIcon and Shell, so
    // this fits only tests that seeded no extra keys below those classes.
    void expectAssociated() {
        // The icon is the quoted program path; the open command adds " \"%1\"" so the opened file
        // is passed as one quoted argument.
        const std::string program = "\"" + suite.toStdString() + "orbisk.exe\"";
        EXPECT_EQ(valueNames(".db"), std::vector<std::string>{""});
        EXPECT_EQ(text(RootKey::ClassesRoot, ".db"), "ORBISK_File");
        EXPECT_EQ(valueNames("ORBISK_File"), std::vector<std::string>{""});
        EXPECT_EQ(text(RootKey::ClassesRoot, "ORBISK_File"), "Orbisk File");
        EXPECT_EQ(subkeys("ORBISK_File"), std::vector<std::string>({"DefaultIcon", "Shell"}));
        EXPECT_EQ(valueNames("ORBISK_File\\DefaultIcon"), std::vector<std::string>{""});
        EXPECT_EQ(text(RootKey::ClassesRoot, "ORBISK_File\\DefaultIcon"), program);
        EXPECT_EQ(subkeys("ORBISK_File\\Shell"), std::vector<std::string>{"Open"});
        EXPECT_EQ(subkeys("ORBISK_File\\Shell\\Open"), std::vector<std::string>{"Command"});
        EXPECT_EQ(valueNames("ORBISK_File\\Shell\\Open\\Command"), std::vector<std::string>{""});
        const auto command = value(RootKey::ClassesRoot, "ORBISK_File\\Shell\\Open\\Command");
        ASSERT_TRUE(command.has_value());
        EXPECT_EQ(command->type, ValueType::String);
        EXPECT_EQ(command->text, program + " \"%1\"");
    }
};

TEST_F(DbAssociation, YesWritesTheFourEntriesAndLogsWithoutAMessage) {
    associate(true);
    // Exactly one dialog, the confirming question, so success shows no further message; it is only
    // logged.
    ASSERT_EQ(env.dialogs().shown.size(), 1u);
    EXPECT_EQ(env.dialogs().shown[0].kind, "question");
    EXPECT_EQ(env.dialogs().shown[0].text, kQuestion);
    EXPECT_EQ(env.dialogs().shown[0].caption, "Confirm association");
    expectAssociated();
    EXPECT_EQ(newLines(), QStringList({kAdded, kWrittenForEveryone}));

    // With the machine hive writable, the ClassesRoot writes land under
    // HKEY_LOCAL_MACHINE\Software\Classes in the hive text.
    const auto sections = hiveSections(RootKey::LocalMachine);
    const QString classes = "[HKEY_LOCAL_MACHINE\\Software\\Classes\\";
    EXPECT_EQ(sections[classes + ".db]"], QStringList{"@=\"ORBISK_File\""});
    EXPECT_EQ(sections[classes + "ORBISK_File]"], QStringList{"@=\"Orbisk File\""});
    EXPECT_EQ(sections[classes + "ORBISK_File\\DefaultIcon]"],
              QStringList{"@=" + regString('"' + suite + "orbisk.exe\"")});
    EXPECT_EQ(sections[classes + "ORBISK_File\\Shell\\Open\\Command]"],
              QStringList{"@=" + regString('"' + suite + "orbisk.exe\" \"%1\"")});
}

TEST_F(DbAssociation, NoChangesNothing) {
    seedOtherProgramsKeys();
    const QByteArray before = hiveText(RootKey::LocalMachine);
    associate(false);
    EXPECT_EQ(questions(), QStringList{kQuestion});
    // Byte-for-byte equal: declining the question writes nothing, not even the other program's
    // keys again.
    EXPECT_EQ(hiveText(RootKey::LocalMachine), before);
    EXPECT_TRUE(newLines().isEmpty());
}

TEST_F(DbAssociation, AssociatingTakesTheExtensionFromAnotherProgramAndKeepsItsKeys) {
    seedOtherProgramsKeys();
    associate(true);
    EXPECT_EQ(text(RootKey::ClassesRoot, ".db"), "ORBISK_File");
    expectOtherProgramsKeysKept();
    // Associating while .db already names ORBISK_File still rewrites the entries and logs both
    // lines again.
    associate(true);
    EXPECT_EQ(text(RootKey::ClassesRoot, ".db"), "ORBISK_File");
    EXPECT_EQ(text(RootKey::ClassesRoot, "ORBISK_File\\Shell\\Open\\Command"),
              "\"" + suite.toStdString() + "orbisk.exe\" \"%1\"");
    expectOtherProgramsKeysKept();
    EXPECT_EQ(newLines(), QStringList({kAdded, kWrittenForEveryone, kAdded, kWrittenForEveryone}));
}

TEST_F(DbAssociation, AssociatingTwiceGivesTheSameEntries) {
    associate(true);
    const QByteArray once = hiveText(RootKey::LocalMachine);
    associate(true);
    expectAssociated();
    // The hive text matches the first run, so repeating the command adds no duplicate values or
    // keys.
    EXPECT_EQ(hiveText(RootKey::LocalMachine), once);
}

TEST_F(DbAssociation, RemoveWithoutExtensionKeyFindsNothing) {
    // Only the class exists and no .db key, so removal reports nothing found and leaves the class
    // as it is.
    setText(RootKey::ClassesRoot, "ORBISK_File", "", "Orbisk File");
    removeAssociation();
    EXPECT_EQ(messages(), QStringList{kNothing});
    EXPECT_TRUE(newLines().isEmpty());
    EXPECT_FALSE(exists(RootKey::ClassesRoot, ".db"));
    EXPECT_TRUE(exists(RootKey::ClassesRoot, "ORBISK_File"));
}

TEST_F(DbAssociation, RemoveRightAfterAssociatingTakesTheClassAway) {
    associate(true);
    removeAssociation();
    EXPECT_TRUE(exists(RootKey::ClassesRoot, ".db"));
    // Removal empties the .db default value but keeps the key, so what other programs keep below
    // it survives.
    EXPECT_EQ(text(RootKey::ClassesRoot, ".db"), "");
    EXPECT_FALSE(exists(RootKey::ClassesRoot, "ORBISK_File"));
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(newLines(), QStringList({kAdded, kWrittenForEveryone, kDeleted}));
}

// Another program's association is that program's: removing Orbisk's
// leaves it as it is and says so, in the user's classes and the machine's
// alike; Orbisk's class goes all the same.
TEST_F(DbAssociation, RemoveLeavesAnotherProgramsClaimAndSaysSo) {
    struct Case {
        const char* what;
        RootKey root;      // where ".db" names the other class
        bool orbiskClass;  // Orbisk's class is there too
    };
    const Case cases[] = {
        {"machine's, no class", RootKey::LocalMachine, false},
        {"machine's, with class", RootKey::LocalMachine, true},
        {"user's, no class", RootKey::CurrentUser, false},
        {"user's, with class", RootKey::CurrentUser, true},
    };
    const QString leftAsItIs =
        "Files with the extension .DB are associated with another program (Paradox.Table), not "
        "with Orbisk: that association was left as it is.";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Deletes both the extension and the class from both roots, so each case starts with no
        // leftovers.
        for (auto root : {RootKey::LocalMachine, RootKey::CurrentUser})
            for (const char* key : {".db", "ORBISK_File"})
                env.registry().deleteKey(root, kClasses + key);
        env.dialogs().shown.clear();
        // Lines logged before this case; mid() then keeps only this case's lines.
        const auto linesBefore = newLines().size();
        setText(c.root, kClasses + ".db", "", "Paradox.Table");
        setText(c.root, kClasses + ".db\\ShellNew", "NullFile", "");
        if (c.orbiskClass) setText(c.root, kClasses + "ORBISK_File", "", "Orbisk File");
        removeAssociation();
        EXPECT_EQ(text(c.root, kClasses + ".db"), "Paradox.Table");
        EXPECT_TRUE(exists(c.root, kClasses + ".db\\ShellNew"));
        EXPECT_FALSE(exists(c.root, kClasses + "ORBISK_File"));
        EXPECT_EQ(messages(), QStringList{leftAsItIs});
        // The deleted line is logged when Orbisk's class was there to remove; otherwise
        // kNothingDeleted is logged.
        EXPECT_EQ(newLines().mid(linesBefore),
                  QStringList{c.orbiskClass ? kDeleted : kNothingDeleted});
    }
}

TEST_F(DbAssociation, RemoveKeepsWhatOtherProgramsKeepBelowTheExtension) {
    seedOtherProgramsKeys();
    // .db names Orbisk's class while other programs' keys sit below it.
    setText(RootKey::ClassesRoot, ".db", "", "ORBISK_File");
    removeAssociation();
    EXPECT_EQ(text(RootKey::ClassesRoot, ".db"), "");
    expectOtherProgramsKeysKept();
    EXPECT_EQ(newLines(), QStringList{kDeleted});
    EXPECT_TRUE(messages().isEmpty());
}

// A double quote in the folder would break the quoted path in the open command, so the command
// stops with an error before asking anything.
TEST_F(DbAssociation, FolderWithADoubleQuoteIsRefusedBeforeAnything) {
    seedOtherProgramsKeys();
    setFound(ProgramId::Orbisk, "/opt/a\"b/", "1.5.0.13");
    const QByteArray before = hiveText(RootKey::LocalMachine);
    associate(true);
    ASSERT_EQ(errors().size(), 1);
    EXPECT_TRUE(errors()[0].contains("double quote"));
    EXPECT_TRUE(questions().isEmpty());
    EXPECT_EQ(hiveText(RootKey::LocalMachine), before);
    EXPECT_TRUE(newLines().isEmpty());
}

// The icon and the open command name the file the search found, in its
// folder and spelt as it is.
TEST_F(DbAssociation, EntriesNameTheFileTheSearchFound) {
    // The file on disk is spelt in upper case inside Bin, unlike the name other tests use.
    const QString found = env.tree().file("suite/Bin/ORBISK.EXE", "MZ");
    setFound(ProgramId::Orbisk, (suite + native("Bin/")).toStdString(), "1.5.0.13");
    associate(true);
    const QString icon =
        QString::fromStdString(text(RootKey::ClassesRoot, "ORBISK_File\\DefaultIcon"));
    // The text between the first and second double quotes, which is the program path inside the
    // quoted icon value.
    const QString program = icon.section('"', 1, 1);
    // kFileNameCase is used for the comparison, so letter case counts as the platform's file names
    // require.
    EXPECT_EQ(program.compare(found, kFileNameCase), 0) << icon.toStdString();
    EXPECT_TRUE(QFileInfo::exists(program)) << program.toStdString();
    EXPECT_EQ(
        QString::fromStdString(text(RootKey::ClassesRoot, "ORBISK_File\\Shell\\Open\\Command")),
        icon + " \"%1\"");
}

// A standard user may not change the machine's classes: the association
// goes to the user's own, History says so, and removing takes it from there.
TEST_F(DbAssociation, MachineClassesReadOnlyPutTheAssociationInTheUsersClasses) {
    // With the machine hive read-only, association falls back to the user's classes, logs
    // kWrittenForThisUser and shows no denial.
    makeMachineReadOnly();
    const QByteArray machineBefore = hiveText(RootKey::LocalMachine);
    associate(true);
    EXPECT_TRUE(denials().isEmpty());
    EXPECT_EQ(text(RootKey::CurrentUser, kClasses + ".db"), "ORBISK_File");
    EXPECT_EQ(text(RootKey::CurrentUser, kClasses + "ORBISK_File"), "Orbisk File");
    EXPECT_EQ(text(RootKey::CurrentUser, kClasses + "ORBISK_File\\Shell\\Open\\Command"),
              "\"" + suite.toStdString() + "orbisk.exe\" \"%1\"");
    EXPECT_EQ(newLines(), QStringList({kAdded, kWrittenForThisUser}));
    EXPECT_EQ(hiveText(RootKey::LocalMachine), machineBefore);

    // Removal finds the association in the user's classes and takes it away from there.
    removeAssociation();
    EXPECT_TRUE(denials().isEmpty());
    EXPECT_EQ(text(RootKey::CurrentUser, kClasses + ".db"), "");
    EXPECT_FALSE(exists(RootKey::CurrentUser, kClasses + "ORBISK_File"));
    EXPECT_EQ(newLines().last(), kDeleted);
}

TEST_F(DbAssociation, RemovingTakesTheAssociationFromTheUsersClassesAndTheMachines) {
    for (auto root : {RootKey::LocalMachine, RootKey::CurrentUser}) {
        // Both roots claim .db for Orbisk's class; one removal clears both and logs a single
        // deleted line.
        setText(root, kClasses + ".db", "", "ORBISK_File");
        setText(root, kClasses + "ORBISK_File\\Shell\\Open\\Command", "", "\"/x/orbisk.exe\"");
    }
    removeAssociation();
    for (auto root : {RootKey::LocalMachine, RootKey::CurrentUser}) {
        EXPECT_EQ(text(root, kClasses + ".db"), "");
        EXPECT_FALSE(exists(root, kClasses + "ORBISK_File"));
    }
    EXPECT_EQ(newLines(), QStringList{kDeleted});
    EXPECT_TRUE(messages().isEmpty());
}

// The open command names Orbisk's file: while Orbisk is still being searched,
// or when it was not found, nothing is asked and nothing written.
TEST_F(DbAssociation, AssociatingNeedsOrbiskFound) {
    struct Case {
        std::function<void()> prepare;
        QString message;
    };
    const Case cases[] = {
        {[this] { setSearching(ProgramId::Orbisk); }, "ORBISK is still being searched"},
        {[this] { setNotFound(ProgramId::Orbisk); }, "ORBISK.EXE not found!"},
    };
    seedOtherProgramsKeys();
    const QByteArray before = hiveText(RootKey::LocalMachine);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        env.dialogs().shown.clear();
        // Either Orbisk is still being searched or it was not found, so the command only shows a
        // message.
        c.prepare();
        associate(true);
        EXPECT_EQ(messages(), QStringList{c.message});
        EXPECT_TRUE(questions().isEmpty());
        // The answer is still queued, which shows the question was never asked.
        EXPECT_EQ(env.dialogs().yesNoAnswers.size(), 1u);  // never asked
        // Cleared, so the next case queues one fresh answer.
        env.dialogs().yesNoAnswers.clear();
        EXPECT_TRUE(newLines().isEmpty());
        EXPECT_EQ(hiveText(RootKey::LocalMachine), before);
    }
    // Removing needs no program.
    setSearching(ProgramId::Orbisk);
    setText(RootKey::ClassesRoot, ".db", "", "ORBISK_File");
    removeAssociation();
    EXPECT_EQ(newLines(), QStringList{kDeleted});
}

TEST_F(DbAssociation, NoClassesTheUserMayChangeGiveOneDenialAndNoLine) {
    // Both hives are read-only, so even the fallback to the user's classes fails. The single
    // denial names HKEY_CURRENT_USER's .db key.
    makeStoreReadOnly();
    const QByteArray before = hiveText(RootKey::LocalMachine);
    associate(true);
    ASSERT_EQ(denials().size(), 1);
    EXPECT_TRUE(
        denials()[0].startsWith("Kestrune may not change HKEY_CURRENT_USER\\Software\\"
                                "Classes\\.db" +
                                kNeedsAdministrator))
        << denials()[0].toStdString();
    EXPECT_TRUE(errors().isEmpty());
    EXPECT_TRUE(newLines().isEmpty());
    EXPECT_EQ(hiveText(RootKey::LocalMachine), before);
    // Nothing was written, so removal finds no association.
    removeAssociation();
    EXPECT_EQ(messages(), QStringList{kNothing});
    EXPECT_TRUE(newLines().isEmpty());
}

TEST_F(DbAssociation, ReadOnlyStoreReportsAnAssociationItCouldNotRemove) {
    associate(true);
    // The association is written to the machine hive first, then the store is made read-only so
    // removal cannot change it.
    makeStoreReadOnly();
    const auto linesBefore = newLines().size();
    removeAssociation();
    ASSERT_EQ(denials().size(), 1);
    EXPECT_TRUE(
        denials()[0].startsWith("Kestrune may not change HKEY_LOCAL_MACHINE\\Software\\"
                                "Classes\\.db" +
                                kNeedsAdministrator))
        << denials()[0].toStdString();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(newLines().size(), linesBefore);
    // The denied removal leaves every entry as associating wrote it.
    expectAssociated();
}
