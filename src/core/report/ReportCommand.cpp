/*
 * Runs the command-line report. It builds services from the executable's own path, takes the
 * inventory and, when asked, the update check. It then writes the text or JSON form to standard
 * output, lists problems on standard error and maps the outcome to a ReportExit code.
 */
#include "core/report/ReportCommand.h"

#include <QCoreApplication>
#include <QDir>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/report/InventoryReport.h"
#include "core/report/ReportFormats.h"
#include "core/services/Services.h"
#include "platform/Paths.h"

namespace kestrune {

void printProblem(const QString& text) {
    std::fprintf(stderr, "Kestrune: %s\n", text.toUtf8().constData());
}

QString printToStandardOutput(const QByteArray& bytes) {
    // errno is cleared first, so a failure that sets none is reported as EIO rather than as a
    // stale reason; fflush runs even after a short write.
    errno = 0;
    const std::size_t size = static_cast<std::size_t>(bytes.size());
    const bool written = std::fwrite(bytes.constData(), 1, size, stdout) == size;
    if (std::fflush(stdout) == 0 && written && !std::ferror(stdout)) return {};
    return QString::fromLocal8Bit(std::strerror(errno ? errno : EIO));
}

int runReport(ReportFormat format, bool checkUpdates) {
    auto paths = platform::Paths::fromEnvironment(
        QDir::toNativeSeparators(QCoreApplication::applicationFilePath()).toStdString());
    Services services(paths);
    InventoryReport report;
    try {
        // A missing suite key is only announced here, not fatal; the report still prints whatever
        // the searches found.
        report = takeInventory(services);
        // What the window would say in a box.
        if (!report.suite.configured) printProblem(QString::fromLatin1(kNoConfigurationMessage));
        if (checkUpdates) checkForUpdates(services, report);
    } catch (const ReportFailure& failure) {
        printProblem(QString::fromStdString(failure.what()));
        return kReportUnreadable;
    }
    const QString writeError = printToStandardOutput(
        format == ReportFormat::Json ? reportJson(report) : reportText(report).toUtf8());
    if (!writeError.isEmpty()) {
        printProblem(QStringLiteral("The report could not be written to standard output: ") +
                     writeError + QLatin1Char('.'));
        return kReportUnreadable;
    }
    const QStringList problems = reportProblems(report);
    for (const QString& problem : problems) printProblem(problem);
    // A version file that could not be fetched still lets the inventory print, but it outranks the
    // other problems: the exit is kReportUnreadable even after problems were listed.
    if (report.updateError) {
        printProblem(updateErrorText(report));
        return kReportUnreadable;
    }
    return problems.isEmpty() ? kReportClean : kReportProblems;
}

}  // namespace kestrune
