#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <vector>

#include "commands/shellentries/ShellEntry.h"
#include "commands/shellentries/ShellEntryMend.h"

namespace kestrune {

// The check for a person: one line per entry in aligned columns.
QString shellEntriesText(const std::vector<CheckedEntry>& entries);
// What a mend did (or, for a dry run, would do), then the entries as they are
// afterwards.
QString mendText(const MendReport& report, bool dryRun, const std::vector<CheckedEntry>& after);

// One JSON object each (docs/shell-entries.schema.json).
QByteArray shellEntriesJson(const std::vector<CheckedEntry>& entries);
QByteArray mendJson(const MendReport& report, bool dryRun, const std::vector<CheckedEntry>& after);

// A line for each entry that needs mending, saying why and what it should
// name: what a script's log shows.
QStringList needsMendingLines(const std::vector<CheckedEntry>& entries);

}  // namespace kestrune
