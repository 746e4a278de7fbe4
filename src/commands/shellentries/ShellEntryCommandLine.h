#pragma once

#include "core/report/ReportCommand.h"

namespace kestrune {

// What `--check` and `--mend` end with.
enum ShellEntryExit {
    kEntriesClean = 0,  // no entry is stale or names another copy
    kEntriesNeedMending = 1,
    kEntriesUsage = 2,  // the command line was wrong
    // the store could not be read, a backup or a write failed, or the output
    // could not be written
    kEntriesError = 3,
};

// Takes the inventory as the report does, checks the shell entries Kestrune
// makes and prints them; what needs mending goes to standard error as well.
// Needs an application object; returns the exit code.
int runShellEntryCheck(ReportFormat format);
// The check, then the mend of every entry that needs it and has a file to be
// mended to (with a backup first), then the check again. A dry run prints
// what the mend would write and changes nothing.
int runShellEntryMend(ReportFormat format, bool dryRun);

}  // namespace kestrune
