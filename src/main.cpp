#include <QApplication>
#include <QCommandLineParser>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "app/KestruneApplication.h"
#include "platform/VersionInfo.h"

namespace {

void describeCommandLine(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        QStringLiteral("Maintenance utility of the Sonavel suite: shows where each program "
                       "is installed and what its version record says, and manages the "
                       "suite's folder verbs, file association, shortcuts and settings."));
    parser.addHelpOption();
    parser.addVersionOption();
}

// The file version of the program's own record, read as the Kestrune tab reads it.
QString ownFileVersion() {
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    return QString::fromStdString(kestrune::platform::readVersionRecord(self).fileVersion);
}

// Answers --help, --version and bad arguments with an exit code; nothing when
// the program is to start.
std::optional<int> answerCommandLine(const QCoreApplication& application) {
    QCoreApplication::setApplicationName(QStringLiteral("Kestrune"));
    QCommandLineParser parser;
    describeCommandLine(parser);
    if (parser.parse(QCoreApplication::arguments()) && parser.isSet(QStringLiteral("version")))
        QCoreApplication::setApplicationVersion(ownFileVersion());
    parser.process(application);  // leaves the program for --help, --version and errors
    const QStringList extra = parser.positionalArguments();
    if (extra.isEmpty()) return std::nullopt;
    std::fprintf(stderr, "%s: Unexpected argument '%s'.\n",
                 qPrintable(QCoreApplication::applicationName()), qPrintable(extra.first()));
    return EXIT_FAILURE;
}

// --help and --version are answered without a display when nothing else is asked.
bool asksOnlyForText(int argc, char* argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    describeCommandLine(parser);
    if (!parser.parse(arguments) || !parser.positionalArguments().isEmpty()) return false;
    for (const char* name : {"help", "help-all", "version"})
        if (parser.isSet(QString::fromLatin1(name))) return true;
    return false;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (asksOnlyForText(argc, argv)) {
        const QCoreApplication application(argc, argv);
        return answerCommandLine(application).value_or(EXIT_SUCCESS);
    }
    // Built first so that it takes Qt's own options (-platform, -style, ...) out.
    QApplication application(argc, argv);
    if (const auto exitCode = answerCommandLine(application)) return *exitCode;
    QGuiApplication::setDesktopFileName(QStringLiteral("org.kestrune.Kestrune"));
    return kestrune::runKestrune(application);
}
