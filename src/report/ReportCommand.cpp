#include "report/ReportCommand.h"

#include <QCoreApplication>
#include <QDir>
#include <cstdio>

#include "platform/Paths.h"
#include "platform/qt/Services.h"
#include "report/InventoryReport.h"

namespace kestrune {

namespace {

void printError(const QString& text) {
    std::fprintf(stderr, "Kestrune: %s\n", text.toUtf8().constData());
}

// No one to answer a box: messages go to standard error, questions are
// answered no.
class ConsoleDialogs : public Dialogs {
  public:
    void showMessage(const QString& text) override { printError(text); }
    bool askYesNo(const QString&, const QString&) override { return false; }
    bool inputQuery(const QString&, const QString&, QString&) override { return false; }
    bool browseFolder(QString&) override { return false; }
    void showError(const QString& text) override { printError(text); }
};

void printOut(const QByteArray& bytes) {
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

}  // namespace

int runReport(ReportFormat format, bool checkUpdates) {
    auto paths = platform::Paths::fromEnvironment(
        QDir::toNativeSeparators(QCoreApplication::applicationFilePath()).toStdString());
    Services services(paths, std::make_unique<ConsoleDialogs>());
    InventoryReport report;
    try {
        report = takeInventory(services);
        if (checkUpdates) checkForUpdates(services, report);
    } catch (const ReportFailure& failure) {
        printError(QString::fromStdString(failure.what()));
        return kReportUnreadable;
    }
    printOut(format == ReportFormat::Json ? reportJson(report) : reportText(report).toUtf8());
    const QStringList problems = reportProblems(report);
    for (const QString& problem : problems) printError(problem);
    return problems.isEmpty() ? kReportClean : kReportProblems;
}

}  // namespace kestrune
