/*
 * Writes the suite's shortcut files into the desktop or Quick Launch folder that the shell-folder
 * lookups name. A fixed table gives each program's link name, description, missing message and
 * History lines, and one more row stands for Kestrune itself. Single-program commands refuse while
 * that program is being searched and report when it was not found. The all-links commands write
 * Kestrune's link first, then the link of each program that was found, and log which programs were
 * left out.
 */
#include "commands/links/Shortcuts.h"

#include "commands/CommandContext.h"
#include "commands/Dialogs.h"
#include "commands/ProgramGuard.h"
#include "commands/links/ShellFolders.h"
#include "commands/shell/FolderVerbs.h"
#include "core/services/Services.h"
#include "core/services/Text.h"

namespace kestrune {

namespace {

using P = ProgramId;
// clang-format off
constexpr std::array<LinkRow, 6> kLinkRows{{
    {"&ORBISK",  P::Orbisk,  "ORBISK.EXE not found!",  "Orbisk.lnk",   "orbisk.exe",  "Orbisk",  "Orbisk program put on desktop",  "Orbisk program put in Quick Launch"},
    {"&Sleevit", P::Sleevit, "SLEEVIT.EXE not found!", "Sleevit.lnk",  "sleevit.exe", "Sleevit", "Sleevit program put on desktop", "Sleevit program put in Quick Launch"},
    {"&Talvano", P::Talvano, "TALVANO.EXE not found!", "Talvano.lnk",  "talvano.exe", "Talvano", "Talvano program put on desktop", "Talvano program put in Quick Launch"},
    {"&Lumeric", P::Lumeric, "LUMERIC.EXE not found!", "Lumeric.lnk",  "lumeric.exe", "Lumeric", "Lumeric put on desktop",         "Lumeric put in Quick Launch"},
    {"&Vendrix", P::Vendrix, "Vendrix.EXE not found!", "Vendrix.lnk",  "vendrix.exe", "Vendrix", "Vendrix put on desktop",         "Vendrix put in Quick Launch"},
    {"&Quenta",  P::Quenta,  "Quenta.EXE not found!",  "Quenta.lnk",   "quenta.exe",  "Quenta",  "Quenta put on desktop",          "Quenta put in Quick Launch"},
}};
// Kestrune's row has no missing message and no file name: linkTarget takes its target from the
// executable path instead of a search result.
constexpr LinkRow kMaintenanceRow{
     "&Maintenance Program", P::Kestrune, "", "Kestrune.lnk", "", "Kestrune program", "Kestrune program put on desktop", "Kestrune program put in Quick Launch"};
// clang-format on

QString folderText(CommandContext& context, ShortcutPlace place) {
    return place == ShortcutPlace::Desktop ? desktopFolder(context.services())
                                           : quickLaunchFolder(context.services());
}

QString historyLine(const LinkRow& row, ShortcutPlace place) {
    return QString::fromLatin1(place == ShortcutPlace::Desktop ? row.desktopLine
                                                               : row.quickLaunchLine);
}

QString placeText(ShortcutPlace place) {
    return place == ShortcutPlace::Desktop ? QStringLiteral("on desktop")
                                           : QStringLiteral("in Quick Launch area");
}

// "All items…" only when every one was placed; otherwise which were not.
QString allItemsLine(ShortcutPlace place, const QStringList& notPlaced) {
    // With Desktop and notPlaced {"Sleevit", "Quenta"}, this gives "Not all items have been placed
    // on desktop: " followed by namesText of the two and " were not found"; a single name takes
    // "was" instead.
    if (notPlaced.isEmpty())
        return QStringLiteral("All items have been placed ") + placeText(place);
    return QStringLiteral("Not all items have been placed ") + placeText(place) +
           QStringLiteral(": ") + namesText(notPlaced) +
           (notPlaced.size() == 1 ? QStringLiteral(" was not found")
                                  : QStringLiteral(" were not found"));
}

// The suite programs whose links the commands write.
constexpr std::array<ProgramId, 6> kLinkedPrograms = [] {
    // Built at compile time from the rows, so the list the search guard checks keeps the table's
    // order and size.
    std::array<ProgramId, 6> programs{};
    for (std::size_t i = 0; i < kLinkRows.size(); ++i) programs[i] = kLinkRows[i].program;
    return programs;
}();

QString linkTarget(CommandContext& context, const LinkRow& row) {
    // Kestrune is not searched for; each other program's target is the file its search found,
    // matched on disk regardless of case.
    if (row.program == ProgramId::Kestrune)
        return pathToQt(context.services().paths().executablePath);
    return pathToQt(foundProgramFile(context.programState(row.program), row.fileName));
}

void writeLink(CommandContext& context, const QString& folder, const LinkRow& row) {
    context.writeLink(linkTarget(context, row), QString::fromLatin1(row.description),
                      joinPath(folder, QString::fromLatin1(row.linkName)));
}

}  // namespace

const std::array<LinkRow, 6>& linkRows() {
    return kLinkRows;
}

const LinkRow& maintenanceLinkRow() {
    return kMaintenanceRow;
}

void putProgramLink(CommandContext& context, ShortcutPlace place, const LinkRow& row) {
    // The guard runs before the folder lookup, so a program still being searched is refused
    // without any folder values being seeded.
    if (refuseWhileSearching(context, {&row.program, 1})) return;
    const QString folder = folderText(context, place);
    // An empty folder and a program that was not found give the same message, the row's missing
    // text.
    if (folder.isEmpty() || context.programState(row.program).notFound()) {
        context.dialogs().showMessage(QString::fromLatin1(row.missingMessage));
        return;
    }
    writeLink(context, folder, row);
    context.addHistoryLine(historyLine(row, place));
}

void putMaintenanceProgramLink(CommandContext& context, ShortcutPlace place) {
    // There is no search guard and no missing check, because the target is the running executable;
    // an empty folder ends the command silently.
    const QString folder = folderText(context, place);
    if (folder.isEmpty()) return;
    writeLink(context, folder, kMaintenanceRow);
    context.addHistoryLine(historyLine(kMaintenanceRow, place));
}

void putAllLinks(CommandContext& context, ShortcutPlace place) {
    const QString folder = folderText(context, place);
    // An empty folder stops the command silently; the guard shows its own single message.
    if (folder.isEmpty() || refuseSuiteLinksWhileSearching(context)) return;
    const QStringList notPlaced = writeSuiteLinks(context, folder);
    context.addHistoryLine(allItemsLine(place, notPlaced));
}

bool refuseSuiteLinksWhileSearching(CommandContext& context) {
    return refuseWhileSearching(context, kLinkedPrograms);
}

QStringList writeSuiteLinks(CommandContext& context, const QString& folder) {
    // Kestrune's link goes first and is never counted among the names that were not found.
    writeLink(context, folder, kMaintenanceRow);
    QStringList notFound;
    for (const LinkRow& row : kLinkRows) {
        // Only programs in the found state get a link; any other state puts the row's description
        // on the returned list.
        if (context.programState(row.program).found())
            writeLink(context, folder, row);
        else
            notFound << QString::fromLatin1(row.description);
    }
    return notFound;
}

}  // namespace kestrune
