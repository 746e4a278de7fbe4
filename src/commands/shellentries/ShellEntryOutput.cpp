/*
 * Formats checked entries and mend reports, as text for people and as JSON. The text form is an
 * aligned table of state, entry, what each names now, what it should name and where. A line
 * follows for each unreadable or foreign entry, and needsMendingLines gives the lines for standard
 * error. JSON carries the same facts under snake_case keys, with null for a path that is not
 * known. mendText and mendJson list each action, and then the entries as the caller passes them
 * after the mend.
 */
#include "commands/shellentries/ShellEntryOutput.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "commands/shellentries/ShellEntryCheck.h"
#include "core/report/ReportFormats.h"
#include "core/services/Text.h"

namespace kestrune {

namespace {

// Any scope other than Machine prints as "user".
QString scopeName(ClassesScope scope) {
    return scope == ClassesScope::Machine ? QStringLiteral("machine") : QStringLiteral("user");
}

QString orDash(const std::optional<std::string>& path) {
    return path ? toQt(*path) : QStringLiteral("-");
}

// An absent path becomes JSON null rather than a missing key, so every entry object carries both
// "names" and "should_name".
void putOptionalPath(QJsonObject& object, const QString& name,
                     const std::optional<std::string>& path) {
    if (path)
        putPath(object, name, *path);
    else
        object.insert(name, QJsonValue::Null);
}

QJsonObject entryJson(const CheckedEntry& checked) {
    const ShellEntry& entry = checked.entry;
    QJsonObject object{
        {QStringLiteral("kind"), QString::fromLatin1(kindName(entry.kind))},
        {QStringLiteral("name"), entry.name},
        {QStringLiteral("state"), QString::fromLatin1(stateName(checked.state))},
        {QStringLiteral("needs_mending"), checked.needsMending()},
    };
    // Registry entries give their key, the scope found and the scope a mend writes to, and
    // "hidden_by_user_entry" only for machine entries; link entries give their file path as
    // "where".
    if (entry.inRegistry()) {
        object.insert(QStringLiteral("where"), entry.where());
        object.insert(QStringLiteral("scope"), scopeName(entry.scope));
        object.insert(QStringLiteral("mend_to"), scopeName(checked.mendScope));
        if (entry.scope == ClassesScope::Machine)
            object.insert(QStringLiteral("hidden_by_user_entry"), checked.hiddenByUserEntry);
    } else {
        putPath(object, QStringLiteral("where"), entry.file);
    }
    if (!entry.groupName.isEmpty()) object.insert(QStringLiteral("group"), entry.groupName);
    putOptionalPath(object, QStringLiteral("names"), checked.names);
    putOptionalPath(object, QStringLiteral("should_name"), checked.shouldName);
    if (!checked.reason.isEmpty()) object.insert(QStringLiteral("reason"), checked.reason);
    return object;
}

QJsonArray entriesJson(const std::vector<CheckedEntry>& entries) {
    QJsonArray array;
    for (const CheckedEntry& entry : entries) array.append(entryJson(entry));
    return array;
}

// "writes" is the readable text from planning and stays empty when planning failed; "done" is
// false for every action of a dry run.
QJsonObject actionJson(const MendAction& action) {
    const ShellEntry& entry = action.entry.entry;
    QJsonObject object{
        {QStringLiteral("kind"), QString::fromLatin1(kindName(entry.kind))},
        {QStringLiteral("name"), entry.name},
        {QStringLiteral("where"), entry.where()},
        {QStringLiteral("state_before"), QString::fromLatin1(stateName(action.entry.state))},
        {QStringLiteral("writes"), action.writes},
        {QStringLiteral("done"), action.done},
    };
    // Given for every registry action, done or not, as the scope its write goes or would go to.
    if (entry.inRegistry())
        object.insert(QStringLiteral("written_to"), scopeName(action.entry.mendScope));
    if (!action.failure.isEmpty()) object.insert(QStringLiteral("failure"), action.failure);
    return object;
}

QString stateCell(const CheckedEntry& checked) {
    QString cell = stateText(checked.state);
    // The note is added only to an entry whose state is not Right, that needs no mending, and
    // whose hiddenByUserEntry is set.
    if (checked.hiddenByUserEntry && !checked.needsMending() && checked.state != EntryState::Right)
        cell += QStringLiteral(" (hidden by the user's own)");
    return cell;
}

}  // namespace

QString shellEntriesText(const std::vector<CheckedEntry>& entries) {
    // The header row comes first, so alignedColumns pads it together with the entries.
    std::vector<QStringList> lines{{QStringLiteral("State"), QStringLiteral("Entry"),
                                    QStringLiteral("Names now"), QStringLiteral("Should name"),
                                    QStringLiteral("Where")}};
    for (const CheckedEntry& checked : entries)
        lines.push_back({stateCell(checked), checked.entry.what(), orDash(checked.names),
                         orDash(checked.shouldName), checked.entry.where()});
    QString text = alignedColumns(std::move(lines));
    // Reasons for unreadable and foreign entries go below the table, with control characters in
    // names and reasons escaped before printing.
    for (const CheckedEntry& checked : entries)
        if (checked.state == EntryState::Unreadable || checked.state == EntryState::Foreign)
            text += escapedControls(
                        QStringLiteral("%1 is %2: %3.")
                            .arg(checked.entry.what(), stateText(checked.state), checked.reason)) +
                    QLatin1Char('\n');
    return text;
}

QStringList needsMendingLines(const std::vector<CheckedEntry>& entries) {
    QStringList lines;
    for (const CheckedEntry& checked : entries) {
        if (!checked.needsMending()) continue;
        // An entry with no file to name is still listed, saying it waits for its program to be
        // found.
        const QString should =
            checked.shouldName ? QStringLiteral("it should name %1").arg(toQt(*checked.shouldName))
                               : QStringLiteral(
                                     "its program was not found, so it cannot be "
                                     "mended until it is");
        lines << escapedControls(QStringLiteral("%1 (%2) is %3: %4; %5.")
                                     .arg(checked.entry.what(), checked.entry.where(),
                                          stateText(checked.state), checked.reason, should));
    }
    return lines;
}

QString mendText(const MendReport& report, bool dryRun, const std::vector<CheckedEntry>& after) {
    QStringList lines;
    // Printed when planning produced no action, whether or not some entry still needs mending
    // without a file to mend to.
    if (report.actions.empty())
        lines << QStringLiteral("Nothing to mend: no entry is stale or names another copy.");
    for (const MendAction& action : report.actions) {
        // A failure wins over everything else, and a dry run shows what would be written. A real
        // mend lists only done writes, so actions left untried by a failed backup print nothing
        // here.
        if (!action.failure.isEmpty())
            lines << QStringLiteral("Not mended: %1: %2")
                         .arg(action.entry.entry.what(), action.failure);
        else if (dryRun)
            lines << QStringLiteral("Would write %1").arg(action.writes);
        else if (action.done)
            lines << QStringLiteral("Wrote %1").arg(action.writes);
    }
    // Present only after a backup was fully saved.
    if (!report.backupFolder.isEmpty())
        lines << QStringLiteral("What the mend replaced is kept in %1").arg(report.backupFolder);
    QString text;
    for (const QString& line : lines) text += escapedControls(line) + QLatin1Char('\n');
    // The table after a real mend shows the second check; a dry run or an empty plan leaves it
    // out.
    if (!dryRun && !report.actions.empty()) text += QLatin1Char('\n') + shellEntriesText(after);
    return text;
}

QByteArray shellEntriesJson(const std::vector<CheckedEntry>& entries) {
    QJsonObject root{
        {QStringLiteral("entries"), entriesJson(entries)},
        {QStringLiteral("needs_mending"), static_cast<qint64>(countNeedingMending(entries))},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QByteArray mendJson(const MendReport& report, bool dryRun, const std::vector<CheckedEntry>& after) {
    QJsonArray mended;
    for (const MendAction& action : report.actions) mended.append(actionJson(action));
    // "backup" is null when no folder was saved and "backup_problem" appears only when set.
    // "entries" is always `after`, which for a dry run is the first check.
    QJsonObject root{
        {QStringLiteral("dry_run"), dryRun},
        {QStringLiteral("mended"), mended},
        {QStringLiteral("backup"), report.backupFolder.isEmpty() ? QJsonValue(QJsonValue::Null)
                                                                 : QJsonValue(report.backupFolder)},
        {QStringLiteral("entries"), entriesJson(after)},
        {QStringLiteral("needs_mending"), static_cast<qint64>(countNeedingMending(after))},
    };
    if (!report.backupProblem.isEmpty())
        root.insert(QStringLiteral("backup_problem"), report.backupProblem);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

}  // namespace kestrune
