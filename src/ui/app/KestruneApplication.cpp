#include "ui/app/KestruneApplication.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>

#include "core/services/Services.h"
#include "ui/about/AboutWindow.h"
#include "ui/app/MainWindow.h"
#include "ui/location/SuiteLocationDialog.h"
#include "ui/update/VersionCheckerWindow.h"
#include "ui/widgets/FocusFrameStyle.h"
#include "ui/widgets/QtDialogs.h"

namespace kestrune {

VersionCheckerWindow* makeVersionChecker(Services& services, Dialogs& dialogs, MainWindow& main) {
    auto* checker = new VersionCheckerWindow(services, dialogs, main, &main);
    QObject::connect(checker, &VersionCheckerWindow::historyLine, &main,
                     &MainWindow::addHistoryLine);
    return checker;
}

int runKestrune(QApplication& application) {
    QApplication::setApplicationName(QStringLiteral("Kestrune"));
    showKeyboardFocusAlways();
    // The program's own path as the system writes paths (Qt gives '/').
    auto paths = platform::Paths::fromEnvironment(
        QDir::toNativeSeparators(QApplication::applicationFilePath()).toStdString());
    Services services(paths);
    services.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    QtDialogs dialogs;

    MainWindow main(services, dialogs);
    // The other windows are made when first shown: most runs never show them.
    // The About window's lines are built now all the same, in their place in
    // the start, where a failure is reported.
    const AboutLines aboutLines = AboutWindow::buildLines(services, dialogs);
    main.setWindowMakers([&] { return new AboutWindow(services, aboutLines, &main); },
                         [&] { return makeVersionChecker(services, dialogs, main); },
                         [&] { return new SuiteLocationDialog(main, &main); });
    main.show();
    return application.exec();
}

}  // namespace kestrune
