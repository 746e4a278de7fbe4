#pragma once

#include <QDateTime>
#include <QString>
#include <vector>

#include "commands/shellentries/ShellEntry.h"

namespace kestrune {

class Services;

// What a mend does, or would do, to one entry.
struct MendAction {
    CheckedEntry entry;  // as the check found it
    QString writes;      // what it writes, for a person
    bool done = false;
    QString failure;  // why the write failed; empty when done or not tried

    // Planned, and not refused before any write.
    bool writable() const { return !done && failure.isEmpty(); }
};

struct MendReport {
    std::vector<MendAction> actions;
    // The folder that keeps what the writes replaced; empty for a plan, and
    // when nothing was written.
    QString backupFolder;
    // Why the backup could not be saved, in which case nothing was written.
    QString backupProblem;

    std::size_t doneCount() const;
    std::size_t failedCount() const;
};

// The entries a mend takes: those that need mending and have a file to be
// mended to, in their order.
std::vector<CheckedEntry> entriesToMend(const std::vector<CheckedEntry>& entries);

// What mending `entries` would write, nothing done: for a dry run and the
// question before a mend.
MendReport planMend(const std::vector<CheckedEntry>& entries);

// Saves what the writes will replace into a new folder of the paths' mend
// backup folder, named by `now` (a .reg file of every value and key they
// change, a copy of every link they rewrite, and how to put them back), then
// writes each entry as its add command does: into the classes it was found
// in, or the user's where the user may not change the machine's, and each
// link to the file found. A backup that cannot be saved stops it before the
// first write; a write that fails is told for its entry and the others go on.
MendReport mendShellEntries(Services& services, const std::vector<CheckedEntry>& entries,
                            const QDateTime& now);

// The History line for one entry that was mended or failed.
QString mendHistoryLine(const MendAction& action);
// The History line that names the backup.
QString backupHistoryLine(const MendReport& report);

}  // namespace kestrune
