#include "commands/location/SuiteLocationCommand.h"

#include "commands/CommandContext.h"
#include "commands/Dialogs.h"
#include "commands/shellentries/ShellEntryCheck.h"
#include "core/services/Services.h"
#include "platform/Registry.h"

namespace kestrune {

namespace {

// The next start reads the folder from the store: only a folder the store
// now holds is applied then.
bool storedForNextStart(CommandContext& context) {
    const auto stored = context.services().registry().value(platform::RootKey::LocalMachine,
                                                            "Software\\Nalvor", "Location");
    return stored && stored->text == context.suiteFolder();
}

// The searches this command may replace would only ask about folders no
// longer wanted: their prompts wait until it is done.
class RetryPromptHold {
  public:
    explicit RetryPromptHold(CommandContext& context) : context_(context) {
        context_.holdRetryPrompts();
    }
    ~RetryPromptHold() { context_.releaseRetryPrompts(); }
    RetryPromptHold(const RetryPromptHold&) = delete;
    RetryPromptHold& operator=(const RetryPromptHold&) = delete;

  private:
    CommandContext& context_;
};

}  // namespace

void changeSonavelPath(CommandContext& context) {
    const RetryPromptHold hold(context);
    Dialogs& dialogs = context.dialogs();
    if (!context.confirmSuiteLocation()) return;
    if (!dialogs.askYesNo(
            QStringLiteral("It is strongly recommended that you let Kestrune search again at this "
                           "time to locate the Sonavel programs and to verify version-info.\n"
                           "Search again now ?"),
            QStringLiteral("Confirm"))) {
        // A location the store did not take holds for this run only, as the
        // dialog has said: the next start does not apply it.
        const QString redo = QStringLiteral(
            "If you changed it, you'll have to redo all actions ever taken with Kestrune!");
        dialogs.showMessage(storedForNextStart(context)
                                ? QStringLiteral("Kestrune will apply the new location on next "
                                                 "start.\n") +
                                      redo
                                : redo);
        return;
    }
    const ProgramState orbisk = context.programState(ProgramId::Orbisk);
    const ProgramState lumeric = context.programState(ProgramId::Lumeric);
    context.clearTabsAndSearchAgain();
    // The searches run in the background; what follows waits for their end,
    // retries included. A program still being searched before counts as moved.
    context.whenSearchesEnd([&context, orbisk, lumeric] {
        context.updateShellMenus();
        context.appendHistoryLine(QStringLiteral("Sonavel path changed"));
        context.appendHistoryLine(QStringLiteral("Checking default location"));
        if (context.programState(ProgramId::Orbisk).sameLocation(orbisk) &&
            context.programState(ProgramId::Lumeric).sameLocation(lumeric))
            return;
        context.dialogs().showMessage(
            QStringLiteral("Location of ORBISK.exe and / or Lumeric has changed.\n"
                           "It's recommended that you redo all actions you ever took with "
                           "Kestrune!"));
        // What needs redoing is listed, to be mended in one step.
        if (countNeedingMending(checkShellEntries(context.services(), context)) > 0)
            context.showShellEntries();
    });
}

}  // namespace kestrune
