/*
 * Exercises the commands that clear saved settings. Program settings live under the machine's
 * Software\Nalvor keys and are each confirmed in a yes/no box first. Window settings live under
 * the user's Software keys and are cleared without asking. Answers are queued in
 * env.dialogs().yesNoAnswers before each run, one per question in the order the questions are
 * asked. Each test checks which keys are gone, that the fixture's neighbouring keys survive, and
 * the exact History lines, including the "were not there" line for a missing key and a denial for
 * a read-only one.
 */
#include <QFile>
#include <deque>
#include <functional>

#include "support/commands/SettingsResetFixture.h"

using namespace kestrune;
using namespace kestrune::test;
using platform::RootKey;

// One yes answer gives exactly one box, with the question text and the "Confirm deletion" caption.
// Only the Quenta key is deleted.
TEST_F(SettingsReset, YesDeletesOnlyThatProgramsKeyAndLogs) {
    env.dialogs().yesNoAnswers = {true};
    run([&] { clearProgramSettings(*context, programRow("Quenta")); });
    ASSERT_EQ(env.dialogs().shown.size(), 1u);
    EXPECT_EQ(env.dialogs().shown[0].text, question("Quenta"));
    EXPECT_EQ(env.dialogs().shown[0].caption, "Confirm deletion");
    EXPECT_FALSE(programKey("Quenta"));
    for (const char* key : {"ORBISK", "Sleevit", "Vendrix", "Lumeric"})
        EXPECT_TRUE(programKey(key)) << key;
    expectUntouchedNeighbours();
    EXPECT_EQ(newLines(), QStringList{"Deleted program settings Quenta"});
}

// No answer is queued. The hive must stay byte-for-byte the same and nothing is logged.
TEST_F(SettingsReset, NoChangesNothingAndLogsNothing) {
    const QByteArray before = hiveText(RootKey::LocalMachine);
    run([&] { clearProgramSettings(*context, programRow("Quenta")); });
    EXPECT_EQ(questions(), QStringList{question("Quenta")});
    EXPECT_EQ(hiveText(RootKey::LocalMachine), before);
    EXPECT_TRUE(newLines().isEmpty());
}

// The row is ORBISK but the question names Orbisk. Here the reset removes the LastDataBase value,
// expected to read back as "<missing>", rather than the whole key.
TEST_F(SettingsReset, OrbiskResetTakesTheLastUsedDatabaseAndKeepsLocation) {
    env.dialogs().yesNoAnswers = {true};
    run([&] { clearProgramSettings(*context, programRow("ORBISK")); });
    EXPECT_EQ(questions(), QStringList{question("Orbisk")});
    EXPECT_EQ(text(RootKey::LocalMachine, "Software\\Nalvor\\ORBISK", "LastDataBase"), "<missing>");
    expectUntouchedNeighbours();
}

// The window is told when Orbisk's saved settings may have gone, so that
// its tab shows what is left; not when nothing was deleted.
TEST_F(SettingsReset, AResetTellsTheWindowTheSettingsChanged) {
    // Each case resets the counter and queues its answer before running. Yes must raise
    // settingsChanges by one, and no must leave it at zero.
    const struct {
        const char* name;
        std::function<void()> command;
        std::deque<bool> answers;
        int told;
    } cases[] = {
        {"ORBISK, yes",
         [this] { clearProgramSettings(*context, programRow("ORBISK")); },
         {true},
         1},
        {"ORBISK, no",
         [this] { clearProgramSettings(*context, programRow("ORBISK")); },
         {false},
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        context->settingsChanges = 0;
        env.dialogs().yesNoAnswers = c.answers;
        run(c.command);
        EXPECT_EQ(context->settingsChanges, c.told);
    }
}

// The answers are used in question order. Yes for the first and third programs deletes and logs
// only those two, while the no answers leave their keys.
TEST_F(SettingsReset, AllAsksFiveQuestionsInOrderAndNoSkipsOnlyThatProgram) {
    env.dialogs().yesNoAnswers = {true, false, true, false, false};
    run([&] { clearAllProgramSettings(*context); });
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
    // Five yes answers empty every program key. The log follows the same fixed order as the
    // questions.
    env.dialogs().yesNoAnswers = {true, true, true, true, true};
    run([&] { clearAllProgramSettings(*context); });
    for (const std::string& key : kProgramKeys) EXPECT_FALSE(programKey(key)) << key;
    expectUntouchedNeighbours();
    EXPECT_EQ(newLines(),
              QStringList({"Deleted program settings ORBISK", "Deleted program settings Sleevit",
                           "Deleted program settings Quenta", "Deleted program settings Vendrix",
                           "Deleted program settings Lumeric"}));
}

// The key is deleted before the run. The yes answer then gives the "were not there" line, not an
// error.
TEST_F(SettingsReset, MissingKeySaysSoAfterYes) {
    env.registry().deleteKey(RootKey::LocalMachine, "Software\\Nalvor\\Vendrix");
    env.dialogs().yesNoAnswers = {true};
    run([&] { clearProgramSettings(*context, programRow("Vendrix")); });
    EXPECT_TRUE(errors().isEmpty());
    EXPECT_EQ(newLines(), QStringList{"Program settings Vendrix were not there: nothing deleted"});
}

// No box is shown for window settings. Three keys go, logged in a fixed order.
TEST_F(SettingsReset, WindowSettingsAllAsksNothingAndLogsThreeLinesInOrder) {
    run([&] { clearAllWindowSettings(*context); });
    EXPECT_TRUE(env.dialogs().shown.empty());
    for (const std::string& key : kWindowKeys) EXPECT_FALSE(windowKey(key)) << key;
    expectUntouchedNeighbours();
    EXPECT_EQ(newLines(),
              QStringList({"Deleted Window settings ORBISK", "Deleted Window settings Sleevit",
                           "Deleted Window settings Quenta"}));
}

// Where a program has no saved settings, nothing is said to be deleted.
TEST_F(SettingsReset, SettingsThatAreNotThereAreNotReportedAsDeleted) {
    // The first two runs empty the window keys and the Vendrix key, so the second Vendrix reset
    // and the second window reset find nothing. mid(linesBefore - 1) starts one line back so that
    // the Vendrix line is included.
    run([&] { clearAllWindowSettings(*context); });
    env.dialogs().yesNoAnswers = {true};
    run([&] { clearProgramSettings(*context, programRow("Vendrix")); });
    env.dialogs().yesNoAnswers = {true};
    run([&] { clearProgramSettings(*context, programRow("Vendrix")); });
    const auto linesBefore = newLines().size();
    run([&] { clearAllWindowSettings(*context); });
    EXPECT_EQ(newLines().mid(linesBefore - 1),
              QStringList({"Program settings Vendrix were not there: nothing deleted",
                           "Window settings ORBISK were not there: nothing deleted",
                           "Window settings Sleevit were not there: nothing deleted",
                           "Window settings Quenta were not there: nothing deleted"}));
}

TEST_F(SettingsReset, WindowKeyIsFoundInAnyLetterCase) {
    // Replaces the fixture's SLEEVIT key with a Sleevit spelling. windowSettingsRows()[1] must
    // still find and delete it while the ORBISK key stays.
    env.registry().deleteKey(RootKey::CurrentUser, "Software\\SLEEVIT");
    setText(RootKey::CurrentUser, "Software\\Sleevit", "Left", "1");
    run([&] { clearWindowSettings(*context, windowSettingsRows()[1]); });
    EXPECT_FALSE(windowKey("Sleevit"));
    EXPECT_TRUE(windowKey("ORBISK"));
    EXPECT_EQ(newLines(), QStringList{"Deleted Window settings Sleevit"});
}

// Sleevit's key is deleted before the store becomes read-only. Answers are yes, yes, then three
// no. ORBISK is denied and kept, Sleevit is logged as not there, and the rest are asked but
// declined.
TEST_F(SettingsReset, ReadOnlyStoreReportsEachKeyItCouldNotDeleteAndLogsNothingForIt) {
    if (const std::string why = test::readOnlyKeysDeletable(); !why.empty()) GTEST_SKIP() << why;
    env.registry().deleteKey(RootKey::LocalMachine, "Software\\Nalvor\\Sleevit");
    makeStoreReadOnly();
    env.dialogs().yesNoAnswers = {true, true, false, false, false};
    run([&] { clearAllProgramSettings(*context); });
    EXPECT_EQ(questions().size(), 5);
    // ORBISK is refused: the user needs administrator rights for it; Sleevit
    // was not there, which is said.
    const auto deniedKeys = [this] {
        QStringList keys;
        // Cuts each denial at kNeedsAdministrator, keeping the "may not change" prefix and the key
        // path.
        for (const QString& denial : denials()) keys << denial.section(kNeedsAdministrator, 0, 0);
        return keys;
    };
    EXPECT_TRUE(errors().isEmpty());
    EXPECT_EQ(deniedKeys(),
              QStringList{"Kestrune may not change HKEY_LOCAL_MACHINE\\Software\\Nalvor\\ORBISK"});
    EXPECT_TRUE(programKey("ORBISK"));
    const QStringList sleevitNotThere{"Program settings Sleevit were not there: nothing deleted"};
    EXPECT_EQ(newLines(), sleevitNotThere);

    env.dialogs().shown.clear();
    // Every window key is denied and none is deleted. The log gains no line beyond the Sleevit
    // one.
    run([&] { clearAllWindowSettings(*context); });
    EXPECT_EQ(deniedKeys(),
              QStringList({"Kestrune may not change HKEY_CURRENT_USER\\Software\\ORBISK",
                           "Kestrune may not change HKEY_CURRENT_USER\\Software\\SLEEVIT",
                           "Kestrune may not change HKEY_CURRENT_USER\\Software\\QUENTA"}));
    for (const std::string& key : kWindowKeys) EXPECT_TRUE(windowKey(key)) << key;
    EXPECT_EQ(newLines(), sleevitNotThere);
}
