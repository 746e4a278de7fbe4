#include "dialogs/SuiteLocationCommand.h"

#include <QDialog>

#include "app/RegMain.h"
#include "inventory/PanelLabels.h"
#include "platform/qt/Services.h"

namespace kestrune {

namespace {

void clearTabs(TfrmMain& main) {
    for (int tab = 0; tab < main.PageControl1->count(); ++tab)
        clearValueLabels(main.PageControl1->widget(tab));
}

// Searches again, one program after another, each to its end.
void searchAgain(TfrmMain& main) {
    const auto& order = SuiteCatalogue::searchStartOrder();
    for (ProgramId id : order) main.search(id).Dirs = main.SuiteFolder.toStdString();
    for (ProgramId id : order) main.search(id).ThreadedSearch = false;
    for (ProgramId id : order) main.search(id).start();
}

}  // namespace

void changeSonavelPath(TfrmMain& main) {
    Dialogs& dialogs = main.services().dialogs();
    if (!main.browseWindow() || main.browseWindow()->exec() != QDialog::Accepted) return;
    if (!dialogs.askYesNo(
            QStringLiteral("It is strongly recommended that you let Kestrune search again at this "
                           "time to locate the Sonavel programs and to verify version-info.\n"
                           "Search again now ?"),
            QStringLiteral("Confirm"))) {
        dialogs.showMessage(
            QStringLiteral("Kestrune will apply the new location on next start.\n"
                           "If you changed it, you'll have to redo all actions ever taken with "
                           "Kestrune!"));
        return;
    }
    main.showProgramTab(ProgramId::Kestrune);
    const QString orbisk = main.programLocation(ProgramId::Orbisk);
    const QString lumeric = main.programLocation(ProgramId::Lumeric);
    clearTabs(main);
    main.FillPlayerPanel();
    main.FillVersionPanel(ProgramId::Kestrune);
    searchAgain(main);
    main.ShellMenuGate();
    main.appendHistoryLine(QStringLiteral("Sonavel path changed"));
    main.appendHistoryLine(QStringLiteral("Checking default location"));
    if (main.programLocation(ProgramId::Orbisk) != orbisk ||
        main.programLocation(ProgramId::Lumeric) != lumeric)
        dialogs.showMessage(
            QStringLiteral("Location of ORBISK.exe and / or Lumeric has changed.\n"
                           "It's recommended that you redo all actions you ever took with "
                           "Kestrune!"));
}

}  // namespace kestrune
