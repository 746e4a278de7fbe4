/*
 * Builds the windowless report in steps. It reads the suite folder from the registry, runs every
 * program's search through an Inventory and waits on a local event loop, then copies each
 * program's state and record into ProgramReport entries in tab order. checkForUpdates then fetches
 * the version file synchronously and fills one verdict per version row. It relies on takeInventory
 * having made an entry for each row's program, since program() throws otherwise. reportProblems
 * turns the finished report into escaped one-line messages.
 */
#include "core/report/InventoryReport.h"

#include <QEventLoop>
#include <QFile>
#include <QStringList>
#include <utility>

#include "core/inventory/SearchProblems.h"
#include "core/inventory/VersionParts.h"
#include "core/report/ReportFormats.h"
#include "core/services/Services.h"
#include "core/services/Text.h"
#include "core/update/UpdateAddress.h"
#include "core/update/UpdateCheck.h"
#include "core/update/VersionFileFetch.h"
#include "platform/Errors.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/VersionInfo.h"

namespace kestrune {

namespace {

SuiteFolderRead readSuite(Services& services) {
    // Any store problem ends the report before the folder is read; the problems are joined with ";
    // " into one ReportFailure.
    const QStringList problems = machineStoreProblems(services.registry());
    if (!problems.isEmpty())
        throw ReportFailure(
            ("The registry store could not be read: " + problems.join(QStringLiteral("; ")))
                .toStdString());
    try {
        return readSuiteFolder(services.registry(), services.paths().executableFolder(),
                               LocationAccess::ReadOnly);
    } catch (const platform::Error& error) {
        throw ReportFailure(std::string("The suite folder could not be read: ") + error.what());
    }
}

// Without anyone to ask, a program that is not found stays so.
void searchEverything(Inventory& inventory) {
    QEventLoop loop;
    // Each time a search ends, every queued retry question is drained in a loop, since one search
    // end may leave several waiting.
    QObject::connect(&inventory, &Inventory::searchEnded, &loop, [&inventory] {
        while (const auto question = inventory.nextRetryQuestion())
            inventory.answerRetry(*question, std::nullopt);
    });
    for (ProgramId id : SuiteCatalogue::searchStartOrder()) inventory.startSearch(id);
    // The callback may run at once when no search is left running; ended then stays true and exec
    // is skipped, since quit would have come before the loop started and exec would never return.
    bool ended = false;
    inventory.whenSearchesEnd([&] {
        ended = true;
        loop.quit();
    });
    if (!ended) loop.exec();
}

}  // namespace

const ProgramReport& InventoryReport::program(ProgramId id) const {
    for (const ProgramReport& entry : programs)
        if (entry.id == id) return entry;
    throw std::out_of_range("no such program in the report");
}

ProgramReport& InventoryReport::program(ProgramId id) {
    // Reuses the const lookup and casts constness away, which is sound because this object is
    // non-const here; an unknown id still throws out_of_range.
    return const_cast<ProgramReport&>(std::as_const(*this).program(id));
}

InventoryReport takeInventory(Services& services, bool searchWithoutSuite) {
    InventoryReport report;
    // One reader serves both the Windows-version step and every program record, captured by
    // reference in the record reader, which lives no longer than the local inventory.
    platform::VersionInfo reader;
    report.windows = detectWindowsVersion(reader, services.paths().systemDir);
    report.suite = readSuite(services);

    Inventory inventory(services.searchEngine(), services.paths().executableFolder());
    inventory.setSuiteFolder(report.suite.folder);
    inventory.setRecordReader([&](ProgramId id, const std::string& folder) {
        return readProgramRecord(reader, services.registry(), id, folder);
    });
    // The loop below runs either way, so the report always holds one entry per program in
    // tabOrder, found or not.
    if (report.suite.configured || searchWithoutSuite) searchEverything(inventory);
    for (ProgramId id : SuiteCatalogue::tabOrder()) {
        std::optional<ProgramRecord> record;
        // The record is copied out because the Inventory that owns it is destroyed when this
        // function returns.
        if (const ProgramRecord* read = inventory.record(id)) record = *read;
        report.programs.push_back({id, inventory.state(id), std::move(record), std::nullopt});
    }
    return report;
}

void checkForUpdates(Services& services, InventoryReport& report) {
    const UpdateAddress address = updateAddress(services.registry());
    // The URL and the target path are recorded before the fetch, so a failed check still names
    // them in both output forms.
    report.versionFileUrl = address.text();
    report.versionFile = versionFilePath(services.paths());
    QByteArray body;
    report.updateError = fetchVersionFileNow(services.paths(), address, body);
    if (report.updateError) return;

    // The fetched body is parsed as INI from its raw bytes; each version row names a program and
    // its key, and the status compares the available version with the installed one.
    const platform::IniFile versions = platform::IniFile::fromBytes(body.toStdString());
    for (const VersionRow& row : versionRows()) {
        // Throws out_of_range for a row whose program is not in the report.
        ProgramReport& entry = report.program(row.program);
        UpdateVerdict verdict{QString::fromLatin1(row.key),
                              installedVersion(entry.state),
                              availableVersion(versions, row),
                              {}};
        verdict.status = updateStatus(verdict.available, verdict.installed);
        entry.update = verdict;
    }
    // Set only after every row has its verdict, so true means each row's program carries one.
    report.updatesChecked = true;
}

QString updateErrorText(const InventoryReport& report) {
    if (!report.updateError) return {};
    return escapedControls(QStringLiteral("The version file %1 could not be fetched: %2")
                               .arg(report.versionFileUrl, report.updateError->message));
}

QStringList reportProblems(const InventoryReport& report) {
    // An empty suite folder means the searches began at the current drive's root, so messages name
    // that rather than an empty path.
    const QString searched = report.suite.folder.empty()
                                 ? QStringLiteral("the root of the current drive")
                                 : toQt(report.suite.folder);
    QStringList problems;
    // Where no suite folder is configured, whatever was found is a guess.
    if (!report.suite.configured)
        problems << QStringLiteral(
                        "No suite folder is configured: the folders were found by searching the "
                        "whole drive from %1, and may belong to another installation.")
                        .arg(searched);
    for (const ProgramReport& entry : report.programs) {
        const SuiteProgram& program = SuiteCatalogue::program(entry.id);
        const QString name = QString::fromLatin1(program.name);
        if (entry.state.notFound()) {
            // A specific reason from the state wins; only without one does the message say the
            // executable was absent below the searched folder.
            const QString why = notFoundReason(entry.state);
            problems << (why.isEmpty()
                             ? QStringLiteral("%1 was not found: no %2 below %3.")
                                   .arg(name, QString::fromLatin1(program.executable), searched)
                             : QStringLiteral("%1 was not found: %2.").arg(name, why));
        }
        if (entry.record && !entry.record->readProblem.empty())
            problems << QStringLiteral("%1: %2 could not be read (%3).")
                            .arg(name, toQt(entry.record->file), toQt(entry.record->readProblem));
        if (!entry.update) continue;
        if (entry.update->status == QLatin1String(kUpgrade))
            problems << QStringLiteral("%1 %2 is installed; %3 is available.")
                            .arg(name, entry.update->installed, entry.update->available);
        if (entry.update->status == QLatin1String(kUnreadable)) {
            // Either side can make the status Unreadable: when the installed version parses, the
            // available one is the version named.
            const bool installedUnreadable =
                readVersionNumber(entry.update->installed).unreadable();
            problems << QStringLiteral("%1: the %2 version '%3' cannot be read as a version.")
                            .arg(name,
                                 installedUnreadable ? QStringLiteral("installed")
                                                     : QStringLiteral("available"),
                                 installedUnreadable ? entry.update->installed
                                                     : entry.update->available);
        }
    }
    // Escaping comes last, over whole messages, so names and paths from disk or from the version
    // file cannot break a line on standard error.
    for (QString& problem : problems) problem = escapedControls(problem);
    return problems;
}

}  // namespace kestrune
