#include <QApplication>

#include "app/CommandLine.h"
#include "app/KestruneApplication.h"

int main(int argc, char* argv[]) {
    if (const auto exitCode = kestrune::answerCommandLine(argc, argv)) return *exitCode;
    // Takes Qt's own options (-platform, -style, ...) out of the arguments.
    QApplication application(argc, argv);
    QGuiApplication::setDesktopFileName(QStringLiteral("org.kestrune.Kestrune"));
    return kestrune::runKestrune(application);
}
