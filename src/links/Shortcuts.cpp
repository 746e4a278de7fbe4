#include "links/Shortcuts.h"

#include "app/RegMain.h"
#include "links/ShellFolders.h"
#include "platform/qt/Services.h"

namespace kestrune {

namespace {

using P = ProgramId;
// clang-format off
constexpr std::array<LinkRow, 6> kLinkRows{{
    {"&ORBISK",  P::Orbisk,  "ORBISK.EXE not found!",  "/Orbisk.lnk",  "orbisk.exe",  "Orbisk",  "Orbisk program put on desktop",  "Orbisk program put in Quick Launch"},
    {"&Sleevit", P::Sleevit, "SLEEVIT.EXE not found!", "/Sleevit.lnk", "sleevit.exe", "Sleevit", "Sleevit program put on desktop", "Sleevit program put in Quick Launch"},
    {"&Talvano", P::Talvano, "TALVANO.EXE not found!", "/Talvano.lnk", "talvano.exe", "Talvano", "Talvano program put on desktop", "Talvano program put in Quick Launch"},
    {"&Lumeric", P::Lumeric, "LUMERIC.EXE not found!", "/Lumeric.lnk", "lumeric.exe", "Lumeric", "Lumeric put on desktop",         "Lumeric put in Quick Launch"},
    {"&Vendrix", P::Vendrix, "Vendrix.EXE not found!", "/Vendrix.lnk", "vendrix.exe", "Vendrix", "Vendrix put on desktop",         "Vendrix put in Quick Launch"},
    {"&Quenta",  P::Quenta,  "Quenta.EXE not found!",  "/Quenta.lnk",  "quenta.exe",  "Quenta",  "Quenta put on desktop",          "Quenta put in Quick Launch"},
}};
constexpr LinkRow kMaintenanceRow{
     "&Maintenance Program", P::Kestrune, "", "/Kestrune.lnk", "", "Kestrune program", "Kestrune program put on desktop", "Kestrune program put in Quick Launch"};
// clang-format on

QString folderText(TfrmMain& main, ShortcutPlace place) {
    return place == ShortcutPlace::Desktop ? desktopFolder(main.services())
                                           : quickLaunchFolder(main.services());
}

QString historyLine(const LinkRow& row, ShortcutPlace place) {
    return QString::fromLatin1(place == ShortcutPlace::Desktop ? row.desktopLine
                                                               : row.quickLaunchLine);
}

QString allItemsLine(ShortcutPlace place) {
    return place == ShortcutPlace::Desktop
               ? QStringLiteral("All items have been placed on desktop")
               : QStringLiteral("All items have been placed in Quick Launch area");
}

bool isMissing(const TfrmMain& main, const LinkRow& row) {
    return ProgramLocation::isMissing(row.program, main.programLocation(row.program));
}

QString linkTarget(TfrmMain& main, const LinkRow& row) {
    if (row.program == ProgramId::Kestrune)
        return QString::fromStdString(main.services().paths().executablePath);
    return ProgramLocation::pathOf(main.programLocation(row.program),
                                   QString::fromLatin1(row.fileName));
}

void writeLink(TfrmMain& main, const QString& folder, const LinkRow& row) {
    main.CreateLink(linkTarget(main, row), QString::fromLatin1(row.description),
                    folder + QString::fromLatin1(row.linkName));
}

}  // namespace

const std::array<LinkRow, 6>& linkRows() {
    return kLinkRows;
}

const LinkRow& maintenanceRow() {
    return kMaintenanceRow;
}

void putProgramLink(TfrmMain& main, ShortcutPlace place, const LinkRow& row) {
    const QString folder = folderText(main, place);
    if (folder.isEmpty() || isMissing(main, row)) {
        main.services().dialogs().showMessage(QString::fromLatin1(row.missingMessage));
        return;
    }
    writeLink(main, folder, row);
    main.AddHistoryLine(historyLine(row, place));
}

void putMaintenanceProgramLink(TfrmMain& main, ShortcutPlace place) {
    const QString folder = folderText(main, place);
    if (folder.isEmpty()) return;
    writeLink(main, folder, kMaintenanceRow);
    main.AddHistoryLine(historyLine(kMaintenanceRow, place));
}

void putAllLinks(TfrmMain& main, ShortcutPlace place) {
    const QString folder = folderText(main, place);
    if (folder.isEmpty()) return;
    writeSuiteLinks(main, folder);
    main.AddHistoryLine(allItemsLine(place));
}

void writeSuiteLinks(TfrmMain& main, const QString& folder) {
    writeLink(main, folder, kMaintenanceRow);
    for (const LinkRow& row : kLinkRows)
        if (!isMissing(main, row)) writeLink(main, folder, row);
}

}  // namespace kestrune
