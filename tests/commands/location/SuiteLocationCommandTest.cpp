// After Change Sonavel Path has moved Orbisk or Lumeric, the warning to redo
// every action is followed by the list of the entries that now need it.

#include "commands/location/SuiteLocationCommand.h"
#include "support/commands/ShellEntriesFixture.h"

using namespace kestrune;
using namespace kestrune::test;

namespace {

const QString kMovedWarning =
    "Location of ORBISK.exe and / or Lumeric has changed.\nIt's recommended that you redo all "
    "actions you ever took with Kestrune!";

}  // namespace

class SuiteLocationCommand : public ShellEntriesTest {
  protected:
    // The dialog confirmed, the search again confirmed; it finds the suite in
    // `folder`.
    void changeTo(const QString& folder) {
        context->locationAnswers = {true};
        env.dialogs().yesNoAnswers = {true};
        context->searchFinds = [this, folder] { installAt(folder); };
        run([&] { changeSonavelPath(*context); });
    }
};

TEST_F(SuiteLocationCommand, AMoveThatLeftEntriesStaleListsThemAfterTheWarning) {
    run([&] { addFolderVerbCommand(*context, FolderVerbId::Import); });
    env.dialogs().shown.clear();
    changeTo("Moved Suite");
    EXPECT_EQ(messages(), QStringList{kMovedWarning});
    EXPECT_EQ(context->shellEntryLists, 1);
}

TEST_F(SuiteLocationCommand, AMoveWithNothingStaleWarnsAlone) {
    changeTo("Moved Suite");
    EXPECT_EQ(messages(), QStringList{kMovedWarning});
    EXPECT_EQ(context->shellEntryLists, 0);
}

TEST_F(SuiteLocationCommand, NoMoveNoWarningNoList) {
    run([&] { addFolderVerbCommand(*context, FolderVerbId::Import); });
    env.dialogs().shown.clear();
    changeTo("Sonavel Suite");
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(context->shellEntryLists, 0);
}
