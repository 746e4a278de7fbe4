#include "ui/app/KestruneApplication.h"

#include <QApplication>
#include <QDir>

#include "core/services/Services.h"
#include "ui/about/AboutWindow.h"
#include "ui/app/MainWindow.h"
#include "ui/location/SuiteLocationDialog.h"
#include "ui/update/VersionCheckerWindow.h"

namespace kestrune {

namespace {

void reportStoreProblems(Services& services) {
    const auto problems = services.registry().problems();
    if (problems.empty()) return;
    QString text = QStringLiteral("The registry store could not be read and is left as it is:");
    for (const std::string& problem : problems)
        text += QLatin1Char('\n') + QString::fromStdString(problem);
    services.dialogs().showError(text);
}

}  // namespace

int runKestrune(QApplication& application) {
    QApplication::setApplicationName(QStringLiteral("Kestrune"));
    // The program's own path as the system writes paths (Qt gives '/').
    auto paths = platform::Paths::fromEnvironment(
        QDir::toNativeSeparators(QApplication::applicationFilePath()).toStdString());
    Services services(paths, std::make_unique<QtDialogs>());
    reportStoreProblems(services);

    TfrmMain main(services);
    // The other windows are made when first shown: most runs never show them.
    // The About window's lines are built now all the same, in their place in
    // the start, where a failure is reported.
    const AboutLines aboutLines = TfrmAbout::buildLines(services);
    main.setWindowMakers([&] { return new TfrmAbout(services, aboutLines, &main); },
                         [&] { return new TfrmVersionChecker(services, main, &main); },
                         [&] { return new TfrmBrowse(main, &main); });
    main.show();
    return application.exec();
}

}  // namespace kestrune
