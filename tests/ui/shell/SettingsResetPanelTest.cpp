// The Registry menu's reset commands on the real window: Orbisk's tab shows
// what is left of its saved settings.

#include <deque>
#include <functional>

#include "support/commands/SettingsResetFixture.h"
#include "support/ui/MainWindowFixture.h"
#include "ui/inventory/VersionPanel.h"

using namespace kestrune;
using namespace kestrune::test;
using platform::RootKey;

namespace {

class SettingsResetOnTheWindow : public SettingsResetOn<StartedMainWindowTest> {};

}  // namespace

// The Orbisk tab shows what the store holds after the reset, not the last
// database that was deleted; No leaves it as it was.
TEST_F(SettingsResetOnTheWindow, OrbiskResetRefreshesTheLastUsedDatabaseOnItsTab) {
    const struct {
        const char* name;
        std::function<void()> command;
        std::deque<bool> answers;
        QString shown;
    } cases[] = {
        {"ORBISK, yes", [this] { clearProgramSettings(*main, programRow("ORBISK")); }, {true}, ""},
        {"ORBISK, no",
         [this] { clearProgramSettings(*main, programRow("ORBISK")); },
         {false},
         "music.db"},
        {"All, yes to Orbisk only",
         [this] { clearAllProgramSettings(*main); },
         {true, false, false, false, false},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setText(RootKey::LocalMachine, "Software\\Nalvor\\ORBISK", "LastDataBase", "music.db");
        setFound(ProgramId::Orbisk, suite.toStdString(), "1.5.0.13");
        testAccess(*main).fillVersionPanel(ProgramId::Orbisk);
        VersionPanel* orbisk = testAccess(*main).versionPanel(ProgramId::Orbisk);
        ASSERT_EQ(orbisk->text(VersionPanel::Value::LastUsedDb), "music.db");
        env.dialogs().yesNoAnswers = c.answers;
        run(c.command);
        EXPECT_EQ(orbisk->text(VersionPanel::Value::LastUsedDb), c.shown);
    }
}
