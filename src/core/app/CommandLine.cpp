/*
 * Answers the command line before any window exists. The arguments are parsed by a
 * QCommandLineParser that also knows Qt's own options, so those are not refused as unknown. Then
 * the version or the help is printed, or the report is run, under a bare QCoreApplication.
 * answerCommandLine returns nothing when the program should go on to its window, and otherwise
 * returns an exit status. A wrong command line gives kReportUsage after a message on standard
 * error.
 */
#include "core/app/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

#include "core/report/ReportCommand.h"
#include "platform/Paths.h"
#include "platform/VersionInfo.h"

namespace kestrune {

namespace {

struct QtOption {
    const char* name;
    const char* valueName;  // nullptr: a switch
    const char* description;
};

// The options Qt's application objects take out of the command line (the
// core, the GUI, the X11 platform and the widgets ones), so that they are
// known before one is built.
// clang-format off
constexpr QtOption kQtOptions[] = {
    {"platform", "platformName[:options]", "Platform plugin to use, such as xcb, wayland or offscreen."},
    {"platformpluginpath", "path", "Folder of the platform plugins."},
    {"platformtheme", "theme", "Platform theme."},
    {"plugin", "plugin", "Additional plugin to load; can be given more than once."},
    {"qwindowgeometry", "geometry", "Geometry of the first window, as 600x400+50+50."},
    {"qwindowicon", "icon", "Icon of the windows."},
    {"qwindowtitle", "title", "Title of the first window."},
    {"reverse", nullptr, "Lays the windows out from right to left."},
    {"session", "session", "Restores the program from an earlier session."},
    {"testability", nullptr, "Loads the testability plugin."},
    {"display", "display", "X11 display to use instead of $DISPLAY."},
    {"geometry", "geometry", "On X11, the same as -qwindowgeometry."},
    {"title", "title", "On X11, the same as -qwindowtitle."},
    {"icon", "icon", "On X11, the same as -qwindowicon."},
    {"name", "name", "On X11, the instance name of the windows."},
    {"visual", "id", "On X11, the visual to use."},
    {"nograb", nullptr, "On X11, never grabs the mouse or the keyboard."},
    {"dograb", nullptr, "On X11, grabs the mouse and the keyboard even under a debugger."},
    {"style", "style", "Widget style, such as fusion."},
    {"stylesheet", "file", "Style sheet of the program."},
    {"widgetcount", nullptr, "Reports the widgets left when the program ends."},
    {"qmljsdebugger", "value", "Starts the QML debugger, as port:1234[,block]."},
};
// clang-format on

const QString kProgramName = QStringLiteral("Kestrune");
// Each option is registered and queried through the same constant, so its name is written once.
const QString kReport = QStringLiteral("report");
const QString kFormat = QStringLiteral("format");
const QString kCheckUpdates = QStringLiteral("check-updates");

// Each paragraph broken into lines of at most `width` characters at blanks.
QString wrapped(const QStringList& paragraphs, qsizetype width = 79) {
    QStringList lines;
    for (const QString& paragraph : paragraphs) {
        QString line;
        for (const QString& word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // A word starts a new line when it, with its blank, would pass width. A single word
            // longer than width stands alone, unbroken. With width 10, "alpha beta gamma" gives
            // "alpha beta" (10 characters), then "gamma".
            if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
                lines << line;
                line.clear();
            }
            // The blank only goes between words, never before the first word of a line.
            line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        }
        // Each paragraph's last line is kept here, and the lines are joined by single newlines, so
        // no blank line separates paragraphs.
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

// Qt's options are listed by --help-all only.
void describeCommandLine(QCommandLineParser& parser, bool listQtOptions) {
    parser.setApplicationDescription(
        wrapped({QStringLiteral("Maintenance utility of the Sonavel suite: shows where each "
                                "program is installed and what its version record says, and "
                                "manages the suite's folder verbs, file association, shortcuts "
                                "and settings."),
                 QStringLiteral("With --report it opens no window and needs no display: it "
                                "searches as the window does at start, prints where each "
                                "program is and what its version record says, and ends with "
                                "exit status 0 when all seven programs are found (and, with "
                                "--check-updates, none has a newer release), 1 when one is "
                                "missing or has a newer release, 2 for a wrong command line, "
                                "3 when the registry store or the version file cannot be read. "
                                "It writes nothing to the store."),
                 QString::fromStdString(platform::dataLocationsText())}));
    // Qt's own options start with one dash, as in -platform.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Besides -h and --help this registers --help-all, which answerCommandLine checks for.
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({kReport, QStringLiteral("Print the inventory of the suite and exit.")});
    parser.addOption({kFormat,
                      QStringLiteral("With --report: text (aligned columns, the default) "
                                     "or json."),
                      QStringLiteral("text|json"), QStringLiteral("text")});
    parser.addOption(
        {kCheckUpdates, QStringLiteral("With --report: also fetch the version file as the "
                                       "update check does, and give each program's verdict.")});
    // Qt's options are registered so that parse accepts them. Those with a value name take a
    // value, so "-platform xcb" does not leave "xcb" as an unexpected argument.
    for (const QtOption& qt : kQtOptions) {
        QCommandLineOption option(QString::fromLatin1(qt.name),
                                  QString::fromLatin1(qt.description));
        if (qt.valueName) option.setValueName(QString::fromLatin1(qt.valueName));
        // Hidden unless listQtOptions is set, which only the --help-all listing asks for.
        if (!listQtOptions) option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

void printError(const QString& text) {
    // Errors go to standard error as "Kestrune: text", one per line.
    std::fprintf(stderr, "%s: %s\n", qUtf8Printable(kProgramName), qUtf8Printable(text));
}

void printOut(const QString& text) {
    // fputs adds no newline, so callers end their text with one.
    std::fputs(qUtf8Printable(text), stdout);
}

// The file version of the program's own record, read as the Kestrune tab reads it.
QString ownFileVersion() {
    // Needs the QCoreApplication to exist, since applicationFilePath reads it.
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    return QString::fromStdString(platform::readVersionRecord(self).fileVersion);
}

// The report's options, checked; nothing when they do not go together.
std::optional<ReportFormat> reportFormat(const QCommandLineParser& parser) {
    // Unset, --format yields its default "text", so --report alone gives the text format.
    const QString format = parser.value(kFormat);
    // Without --report, --format or --check-updates is refused. Otherwise Text is returned only so
    // that the check passes.
    if (!parser.isSet(kReport)) {
        if (parser.isSet(kFormat) || parser.isSet(kCheckUpdates)) {
            printError(QStringLiteral("--format and --check-updates go with --report."));
            return std::nullopt;
        }
        return ReportFormat::Text;
    }
    if (format == QLatin1String("text")) return ReportFormat::Text;
    if (format == QLatin1String("json")) return ReportFormat::Json;
    printError(QStringLiteral("Unknown report format '%1': use text or json.").arg(format));
    return std::nullopt;
}

}  // namespace

std::optional<int> answerCommandLine(int& argc, char** argv) {
    QStringList arguments;
    // The parser works on this list, since no application object yet exists to take the arguments
    // from.
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    describeCommandLine(parser, false);
    // parse fails on an unknown option or a missing value, and errorText names which one.
    if (!parser.parse(arguments)) {
        printError(parser.errorText());
        return kReportUsage;
    }
    if (!parser.positionalArguments().isEmpty()) {
        printError(QStringLiteral("Unexpected argument '%1'.")
                       .arg(parser.positionalArguments().constFirst()));
        return kReportUsage;
    }
    const std::optional<ReportFormat> format = reportFormat(parser);
    if (!format) return kReportUsage;
    // --help-all counts as help and also lists Qt's options.
    const bool all = parser.isSet(QStringLiteral("help-all"));
    const bool help = all || parser.isSet(QStringLiteral("help"));
    const bool version = parser.isSet(QStringLiteral("version"));
    const bool report = parser.isSet(kReport);
    // Nothing is asked of the command line: the caller goes on to build the GUI application, which
    // takes Qt's options itself.
    if (!help && !version && !report) return std::nullopt;

    // Names the program in the usage line and finds its own file; needs no display.
    const QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(kProgramName);
    // --version wins over help, and help over the report: "--report --version" only prints the
    // version.
    if (version) {
        printOut(kProgramName + QLatin1Char(' ') + ownFileVersion() + QLatin1Char('\n'));
    } else if (help) {
        // A fresh parser is described for the listing, so that with --help-all the Qt options,
        // hidden in the parsing parser, are shown.
        QCommandLineParser listing;
        describeCommandLine(listing, all);
        printOut(listing.helpText());
    } else {
        // The report's own status is returned instead of EXIT_SUCCESS.
        return runReport(*format, parser.isSet(kCheckUpdates));
    }
    return EXIT_SUCCESS;
}

}  // namespace kestrune
