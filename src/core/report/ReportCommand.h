#pragma once

#include <QByteArray>
#include <QString>

namespace kestrune {

enum class ReportFormat { Text, Json };

// What the report's exit code says.
enum ReportExit {
    kReportClean = 0,  // every suite program found (and none to upgrade)
    // a program missing or unreadable (or one to upgrade, or whose version
    // cannot be compared)
    kReportProblems = 1,
    kReportUsage = 2,  // the command line was wrong
    // the store or the version file could not be read (the inventory is
    // printed all the same when the version file alone failed), or the
    // report could not be written
    kReportUnreadable = 3,
};

// "Kestrune: " and the text, on standard error.
void printProblem(const QString& text);
// Writes the bytes to standard output; the system's reason when not every
// byte was taken (a full disk, a closed descriptor), empty when all were.
QString printToStandardOutput(const QByteArray& bytes);

// Prints the inventory (and, when asked, the update check's verdicts) to
// standard output and what is wrong to standard error, without a window or
// a display. Needs an application object; returns the exit code.
int runReport(ReportFormat format, bool checkUpdates);

}  // namespace kestrune
