/*
 * Runs the `--check` and `--mend` commands from the command line. Each builds Services from the
 * executable's own paths, takes the inventory, and checks the shell entries against where that
 * inventory left each program. It refuses to go on when the registry store has problems or the
 * report fails. The check prints a table or JSON to standard output and the entries needing
 * mending to standard error. The mend plans or writes the chosen entries, checks again when
 * something may have changed, and reports each failure. The exit code is kEntriesError first, then
 * whether anything still needs mending.
 */
#include "commands/shellentries/ShellEntryCommandLine.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>

#include "commands/shellentries/ShellEntryCheck.h"
#include "commands/shellentries/ShellEntryMend.h"
#include "commands/shellentries/ShellEntryOutput.h"
#include "core/inventory/ProgramStateView.h"
#include "core/inventory/SuiteStart.h"
#include "core/report/InventoryReport.h"
#include "core/services/Services.h"
#include "core/services/Text.h"
#include "platform/Paths.h"

namespace kestrune {

namespace {

// Where the report's searches left each program.
class ReportedPrograms : public ProgramStateView {
  public:
    // Holds only a reference, so the report must outlive the view; in both run functions the
    // inventory optional stays alive for as long as the view is used.
    explicit ReportedPrograms(const InventoryReport& report) : report_(report) {}
    const ProgramState& programState(ProgramId id) const override {
        return report_.program(id).state;
    }

  private:
    const InventoryReport& report_;
};

// The paths are derived from the running executable's file, so a QCoreApplication must exist
// before this is called.
platform::Paths ownPaths() {
    return platform::Paths::fromEnvironment(
        QDir::toNativeSeparators(QCoreApplication::applicationFilePath()).toStdString());
}

// The inventory, and nothing else, before a check: a store that cannot be
// read is an error, and without the suite's key nothing is searched, so that
// no entry is taken for right on the strength of a suite found elsewhere.
std::optional<InventoryReport> inventoryForCheck(Services& services) {
    // Problems of the store are checked before any search, so an inventory built on a partly read
    // store is never used.
    if (const auto problems = services.registry().problems(); !problems.empty()) {
        QStringList lines;
        for (const std::string& problem : problems) lines << toQt(problem);
        printProblem(QStringLiteral("The registry store could not be read: ") +
                     lines.join(QStringLiteral("; ")));
        return std::nullopt;
    }
    try {
        InventoryReport report = takeInventory(services, false);
        // An unconfigured suite is only a warning: the report is still returned and the check goes
        // on without the suite's programs.
        if (!report.suite.configured)
            printProblem(QString::fromLatin1(kNoConfigurationMessage) +
                         QStringLiteral(" No suite program is looked for: their entries cannot be "
                                        "right or mended."));
        return report;
    } catch (const ReportFailure& failure) {
        printProblem(QString::fromStdString(failure.what()));
        return std::nullopt;
    }
}

// Returns false after telling why, so callers end with kEntriesError instead of a clean or mending
// code.
bool printed(const QByteArray& bytes) {
    const QString error = printToStandardOutput(bytes);
    if (error.isEmpty()) return true;
    printProblem(QStringLiteral("The result could not be written to standard output: ") + error +
                 QLatin1Char('.'));
    return false;
}

// Only the count matters: one entry needing mending is enough for kEntriesNeedMending.
int exitFor(const std::vector<CheckedEntry>& entries) {
    return countNeedingMending(entries) == 0 ? kEntriesClean : kEntriesNeedMending;
}

}  // namespace

int runShellEntryCheck(ReportFormat format) {
    Services services(ownPaths());
    const auto inventory = inventoryForCheck(services);
    if (!inventory) return kEntriesError;
    const std::vector<CheckedEntry> entries =
        checkShellEntries(services, ReportedPrograms(*inventory));
    // A failed print stops the command before the lines for standard error, which come after the
    // full output.
    if (!printed(format == ReportFormat::Json ? shellEntriesJson(entries)
                                              : shellEntriesText(entries).toUtf8()))
        return kEntriesError;
    const QStringList lines = needsMendingLines(entries);
    for (const QString& line : lines) printProblem(line);
    // The hint follows only when at least one entry was listed.
    if (!lines.isEmpty()) printProblem(QStringLiteral("kestrune --mend mends them."));
    return exitFor(entries);
}

int runShellEntryMend(ReportFormat format, bool dryRun) {
    Services services(ownPaths());
    const auto inventory = inventoryForCheck(services);
    if (!inventory) return kEntriesError;
    // One view serves both checks, so the second compares against the same inventory rather than a
    // fresh one.
    const ReportedPrograms programs(*inventory);
    const std::vector<CheckedEntry> before = checkShellEntries(services, programs);
    const std::vector<CheckedEntry> chosen = entriesToMend(before);
    const MendReport report =
        dryRun ? planMend(chosen)
               : mendShellEntries(services, chosen, QDateTime::currentDateTime());
    // The second check runs only for a real mend that planned at least one action; otherwise the
    // output shows the entries as first found.
    const std::vector<CheckedEntry> after =
        dryRun || report.actions.empty() ? before : checkShellEntries(services, programs);
    if (!printed(format == ReportFormat::Json ? mendJson(report, dryRun, after)
                                              : mendText(report, dryRun, after).toUtf8()))
        return kEntriesError;
    // A failed backup or any failed action, including one refused at planning, makes the exit
    // kEntriesError even when other entries were mended.
    bool failed = !report.backupProblem.isEmpty();
    if (failed) printProblem(report.backupProblem);
    for (const MendAction& action : report.actions) {
        if (action.failure.isEmpty()) continue;
        failed = true;
        printProblem(mendHistoryLine(action));
    }
    if (failed) return kEntriesError;
    // With no failure, the exit reflects the entries after the mend, so an entry with no file to
    // mend to, or any entry in a dry run, still gives kEntriesNeedMending.
    const QStringList lines = needsMendingLines(after);
    for (const QString& line : lines) printProblem(line);
    return exitFor(after);
}

}  // namespace kestrune
