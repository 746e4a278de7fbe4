#include "app/KestruneApplication.h"

#include <QApplication>

#include "app/RegMain.h"
#include "platform/qt/Services.h"

namespace kestrune {

int runKestrune(QApplication& application) {
    QApplication::setApplicationName(QStringLiteral("Kestrune"));
    auto paths =
        platform::Paths::fromEnvironment(QApplication::applicationFilePath().toStdString());
    Services services(paths, std::make_unique<QtDialogs>());
    TfrmMain main(services);
    main.show();
    return application.exec();
}

}  // namespace kestrune
