/*
 * Tests the shell commands that delete saved settings from the registry store. Program settings
 * live under LocalMachine Software\Nalvor\<key> and are deleted only after a yes/no question.
 * Window settings live under CurrentUser Software\<KEY> and are deleted without asking. The
 * fixture seeds keys for each program, plus neighbours that no item covers. Each test queues
 * dialog answers in yesNoAnswers, runs one command, then checks the questions asked, the surviving
 * keys, the log lines and the error lines.
 */
#include <QFile>

#include "shell/SettingsReset.h"
#include "shell/ShellFixture.h"

using namespace kestrune;
using namespace kestrune::test;
using platform::RootKey;

namespace {

// Program subkeys in the order the clear-all command asks about them. The log names each program
// by this subkey, while the question uses the row's hint (ORBISK is asked as "Orbisk").
const std::vector<std::string> kProgramKeys{"ORBISK", "Sleevit", "Quenta", "Vendrix", "Lumeric"};
// Window keys as seeded, in upper case; a later test shows the lookup ignores letter case.
const std::vector<std::string> kWindowKeys{"ORBISK", "SLEEVIT", "QUENTA"};

// The exact question text, so tests can compare whole questions in order.
QString question(const QString& hint) {
    return "Are you sure you want to delete your saved settings of " + hint + "?";
}

// Matches the subkey exactly and throws when no row has it, so a misspelt subkey fails the test
// instead of picking a wrong row.
const ProgramSettingsRow& programRow(const char* subkey) {
    for (const ProgramSettingsRow& row : programSettingsRows())
        if (std::string(row.subkey) == subkey) return row;
    throw std::logic_error(subkey);
}

}  // namespace

class SettingsReset : public ShellTest {
  protected:
    void SetUp() override {
        ShellTest::SetUp();
        // Every suite program's settings, with subkeys, plus programs no item covers.
        for (const std::string& key : kProgramKeys) {
            // Each program key also gets a Deeper subkey, so a delete must remove a whole tree,
            // not just one empty key.
            setText(RootKey::LocalMachine, "Software\\Nalvor\\" + key, "Setting", key);
            setText(RootKey::LocalMachine, "Software\\Nalvor\\" + key + "\\Deeper", "x", "y");
        }
        setText(RootKey::LocalMachine, "Software\\Nalvor\\ORBISK", "LastDataBase", "music.db");
        // Mirondel under Nalvor and CurrentUser Software\Lumeric are neighbours no command covers;
        // expectUntouchedNeighbours checks they survive.
        setText(RootKey::LocalMachine, "Software\\Nalvor\\Mirondel", "Setting", "kept");
        for (const std::string& key : kWindowKeys)
            setText(RootKey::CurrentUser, "Software\\" + key + "\\Windows", "Left", "10");
        setText(RootKey::CurrentUser, "Software\\Lumeric", "Left", "kept");
    }
    bool programKey(const std::string& key) {
        return exists(RootKey::LocalMachine, "Software\\Nalvor\\" + key);
    }
    bool windowKey(const std::string& key) {
        return exists(RootKey::CurrentUser, "Software\\" + key);
    }
    void expectUntouchedNeighbours() {
        // The Location value sits on the parent Nalvor key and must outlive every delete below it.
        EXPECT_EQ(text(RootKey::LocalMachine, "Software\\Nalvor", "Location"), suite.toStdString());
        EXPECT_TRUE(programKey("Mirondel"));
        EXPECT_TRUE(windowKey("Lumeric"));
    }
};

TEST_F(SettingsReset, YesDeletesOnlyThatProgramsKeyAndLogs) {
    env.dialogs().yesNoAnswers = {true};
    run([&] { ClearProgramSettings(*main, programRow("Quenta")); });
    ASSERT_EQ(env.dialogs().shown.size(), 1u);
    EXPECT_EQ(env.dialogs().shown[0].text, question("Quenta"));
    EXPECT_EQ(env.dialogs().shown[0].caption, "Confirm deletion");
    EXPECT_FALSE(programKey("Quenta"));
    for (const char* key : {"ORBISK", "Sleevit", "Vendrix", "Lumeric"})
        EXPECT_TRUE(programKey(key)) << key;
    expectUntouchedNeighbours();
    EXPECT_EQ(newLines(), QStringList{"Deleted program settings Quenta"});
}

// No answer is queued here, and the test expects nothing changed, which means the question counted
// as a no. The whole LocalMachine hive text is compared before and after.
TEST_F(SettingsReset, NoChangesNothingAndLogsNothing) {
    const QByteArray before = hiveText(RootKey::LocalMachine);
    run([&] { ClearProgramSettings(*main, programRow("Quenta")); });
    EXPECT_EQ(questions(), QStringList{question("Quenta")});
    EXPECT_EQ(hiveText(RootKey::LocalMachine), before);
    EXPECT_TRUE(newLines().isEmpty());
}

TEST_F(SettingsReset, OrbiskResetTakesTheLastUsedDatabaseAndKeepsLocation) {
    env.dialogs().yesNoAnswers = {true};
    run([&] { ClearProgramSettings(*main, programRow("ORBISK")); });
    EXPECT_EQ(questions(), QStringList{question("Orbisk")});
    // The last-used database goes with the ORBISK key, so reading the value gives "<missing>".
    EXPECT_EQ(text(RootKey::LocalMachine, "Software\\Nalvor\\ORBISK", "LastDataBase"), "<missing>");
    expectUntouchedNeighbours();
}

TEST_F(SettingsReset, AllAsksFiveQuestionsInOrderAndNoSkipsOnlyThatProgram) {
    // Answers are used one per question in row order; each no skips only that program.
    env.dialogs().yesNoAnswers = {true, false, true, false, false};
    run([&] { ClearAllProgramSettings(*main); });
    EXPECT_EQ(questions(), QStringList({question("Orbisk"), question("Sleevit"), question("Quenta"),
                                        question("Vendrix"), question("Lumeric")}));
    EXPECT_FALSE(programKey("ORBISK"));
    EXPECT_TRUE(programKey("Sleevit"));
    EXPECT_FALSE(programKey("Quenta"));
    EXPECT_TRUE(programKey("Vendrix"));
    EXPECT_TRUE(programKey("Lumeric"));
    expectUntouchedNeighbours();
    EXPECT_EQ(newLines(),
              QStringList({"Deleted program settings ORBISK", "Deleted program settings Quenta"}));
}

TEST_F(SettingsReset, AllWithEveryAnswerYesLogsFiveLinesInOrder) {
    env.dialogs().yesNoAnswers = {true, true, true, true, true};
    run([&] { ClearAllProgramSettings(*main); });
    for (const std::string& key : kProgramKeys) EXPECT_FALSE(programKey(key)) << key;
    expectUntouchedNeighbours();
    EXPECT_EQ(newLines(),
              QStringList({"Deleted program settings ORBISK", "Deleted program settings Sleevit",
                           "Deleted program settings Quenta", "Deleted program settings Vendrix",
                           "Deleted program settings Lumeric"}));
}

TEST_F(SettingsReset, MissingKeyStillLogsAfterYes) {
    // The key is gone before the command runs. Deleting it counts as done, so no error appears and
    // the line is still logged.
    env.registry().deleteKey(RootKey::LocalMachine, "Software\\Nalvor\\Vendrix");
    env.dialogs().yesNoAnswers = {true};
    run([&] { ClearProgramSettings(*main, programRow("Vendrix")); });
    EXPECT_TRUE(errors().isEmpty());
    EXPECT_EQ(newLines(), QStringList{"Deleted program settings Vendrix"});
}

TEST_F(SettingsReset, WindowSettingsAllAsksNothingAndLogsThreeLinesInOrder) {
    // Window settings ask no question. The log names each row by its hint, even though the keys
    // are upper case.
    run([&] { ClearAllWindowSettings(*main); });
    EXPECT_TRUE(env.dialogs().shown.empty());
    for (const std::string& key : kWindowKeys) EXPECT_FALSE(windowKey(key)) << key;
    expectUntouchedNeighbours();
    EXPECT_EQ(newLines(),
              QStringList({"Deleted Window settings ORBISK", "Deleted Window settings Sleevit",
                           "Deleted Window settings Quenta"}));
}

TEST_F(SettingsReset, WindowKeyIsFoundInAnyLetterCase) {
    env.registry().deleteKey(RootKey::CurrentUser, "Software\\SLEEVIT");
    setText(RootKey::CurrentUser, "Software\\Sleevit", "Left", "1");
    // Row 1 is Sleevit's. Its key is recreated in mixed case, and the delete still finds and
    // removes it.
    run([&] { ClearWindowSettings(*main, windowSettingsRows()[1]); });
    EXPECT_FALSE(windowKey("Sleevit"));
    EXPECT_TRUE(windowKey("ORBISK"));
    EXPECT_EQ(newLines(), QStringList{"Deleted Window settings Sleevit"});
}

TEST_F(SettingsReset, ReadOnlyStoreReportsEachKeyItCouldNotDeleteAndLogsNothingForIt) {
    env.registry().deleteKey(RootKey::LocalMachine, "Software\\Nalvor\\Sleevit");
    makeStoreReadOnly();
    // Yes for ORBISK and Sleevit, no for the other three. All five questions are still asked.
    env.dialogs().yesNoAnswers = {true, true, false, false, false};
    run([&] { ClearAllProgramSettings(*main); });
    EXPECT_EQ(questions().size(), 5);
    // ORBISK is refused; Sleevit was not there, which counts as done.
    EXPECT_EQ(errors(),
              QStringList{"Failed to delete key 'HKEY_LOCAL_MACHINE\\Software\\Nalvor\\ORBISK'"});
    EXPECT_TRUE(programKey("ORBISK"));
    EXPECT_EQ(newLines(), QStringList{"Deleted program settings Sleevit"});

    // Only the shown dialogs are cleared. newLines still holds just the earlier Sleevit line
    // afterwards, so the three refused window deletes logged nothing.
    env.dialogs().shown.clear();
    run([&] { ClearAllWindowSettings(*main); });
    EXPECT_EQ(errors(),
              QStringList({"Failed to delete key 'HKEY_CURRENT_USER\\Software\\ORBISK'",
                           "Failed to delete key 'HKEY_CURRENT_USER\\Software\\SLEEVIT'",
                           "Failed to delete key 'HKEY_CURRENT_USER\\Software\\QUENTA'"}));
    for (const std::string& key : kWindowKeys) EXPECT_TRUE(windowKey(key)) << key;
    EXPECT_EQ(newLines(), QStringList{"Deleted program settings Sleevit"});
}

struct BrokenHiveCase {
    const char* label;
    RootKey root;
    const char* fileName;
    // keyName is the full path as the error message spells it, starting from the root's HKEY_
    // name.
    std::string keyName;  // as the error names it
};

// A store file that does not parse may still hold the key: the delete is
// refused with the file and line, nothing is logged, and the file stays as
// it was, byte for byte.
TEST_F(SettingsReset, AStoreFileThatDoesNotParseRefusesTheDeleteAndNamesItsLine) {
    const std::vector<BrokenHiveCase> cases = {
        {"program settings", RootKey::LocalMachine, "machine.reg",
         "HKEY_LOCAL_MACHINE\\Software\\Nalvor\\Quenta"},
        {"window settings", RootKey::CurrentUser, "user.reg",
         "HKEY_CURRENT_USER\\Software\\QUENTA"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        const std::string file = env.registry().hiveFile(row.root);
        // The key is there, below a line that no longer parses.
        QByteArray broken = hiveText(row.root);
        const qsizetype cut = broken.indexOf("\r\n\r\n") + 4;
        broken.insert(cut, "this line is no registry syntax\r\n");
        QFile out(QString::fromStdString(file));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(broken);
        out.close();
        // The snapshot is taken after the damage, so the check is that the refused delete leaves
        // the broken file exactly as it was.
        const QByteArray before = hiveBytes(row.root);

        // Dialogs and answers are reset for each row, so one yes is queued per case.
        env.dialogs().shown.clear();
        env.dialogs().yesNoAnswers = {true};
        run([&] {
            if (row.root == RootKey::LocalMachine)
                ClearProgramSettings(*main, programRow("Quenta"));
            else
                ClearWindowSettings(*main, windowSettingsRows()[2]);
        });
        // The error names the key on its first line and, on a second line, the hive file, the line
        // number and the parse complaint.
        EXPECT_EQ(errors(),
                  QStringList{QString::fromStdString("Failed to delete key '" + row.keyName +
                                                     "'\n" + file + ":3: unrecognised line")});
        EXPECT_TRUE(newLines().isEmpty());
        EXPECT_EQ(hiveBytes(row.root), before);
    }
}
