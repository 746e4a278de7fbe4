#include <QApplication>
#include <memory>

#include "commands/commandline/CommandLine.h"
#include "core/app/DisplayCheck.h"
#include "ui/app/KestruneApplication.h"

int main(int argc, char* argv[]) {
    if (const auto exitCode = kestrune::answerCommandLine(argc, argv)) return *exitCode;
    if (const auto exitCode = kestrune::answerMissingDisplay(argc, argv)) return *exitCode;
    auto watch = std::make_unique<kestrune::PlatformStartWatch>();
    // Takes Qt's own options (-platform, -style, ...) out of the arguments.
    QApplication application(argc, argv);
    watch.reset();
    QGuiApplication::setDesktopFileName(QStringLiteral("org.kestrune.Kestrune"));
    return kestrune::runKestrune(application);
}
