#include "app/KestruneApplication.h"

#include <QApplication>
#include <QDir>

#include "app/RegMain.h"
#include "dialogs/uAbout.h"
#include "dialogs/uBrowse.h"
#include "platform/qt/Services.h"
#include "update/uVersionChecker.h"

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
    TfrmAbout about(services, &main);
    TfrmVersionChecker versionChecker(services, main, &main);
    TfrmBrowse browse(main, &main);
    main.setWindows(&about, &versionChecker, &browse);
    main.show();
    return application.exec();
}

}  // namespace kestrune
