/*
 * Decides from the command line, before any window or display exists, whether the program opens
 * its window or answers on the terminal. The parser also knows Qt's own options, so those pass
 * without error. requestedTask then checks that --report, --check and --mend come alone, and that
 * --format, --check-updates and --dry-run go with their task. Help, version and the three
 * windowless tasks run under a QCoreApplication only. A plain start returns nothing.
 */
#include "commands/commandline/CommandLine.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <cstdlib>

#include "commands/shellentries/ShellEntryCommandLine.h"
#include "core/report/ReportCommand.h"
#include "platform/Paths.h"
#include "platform/VersionInfo.h"

namespace kestrune {

namespace {

// One of Qt's command-line options as this parser must know it; a null valueName makes it a switch
// that takes no value.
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
// Option names without dashes. Each is registered and read back through these same strings, so a
// change here changes both.
const QString kReport = QStringLiteral("report");
const QString kFormat = QStringLiteral("format");
const QString kCheckUpdates = QStringLiteral("check-updates");
const QString kCheck = QStringLiteral("check");
const QString kMend = QStringLiteral("mend");
const QString kDryRun = QStringLiteral("dry-run");

// Each paragraph broken into lines of at most `width` characters at blanks.
QString wrapped(const QStringList& paragraphs, qsizetype width = 79) {
    // Greedy filling: a word joins the current line when the line, one blank and the word fit in
    // width. With width 10, "aa bbb cccc" becomes "aa bbb" (6) and "cccc", since 6 + 1 + 4 = 11
    // exceeds 10.
    QStringList lines;
    for (const QString& paragraph : paragraphs) {
        QString line;
        for (const QString& word : paragraph.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            // Only a non-empty line is broken, so a word longer than width stands alone on its own
            // line rather than being split.
            if (!line.isEmpty() && line.size() + 1 + word.size() > width) {
                lines << line;
                line.clear();
            }
            line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
        }
        // The unfinished line is pushed even when empty, so a paragraph with no words still leaves
        // an empty line in the text.
        lines << line;
    }
    return lines.join(QLatin1Char('\n'));
}

// Qt's options are listed by --help-all only.
void describeCommandLine(QCommandLineParser& parser, bool listQtOptions) {
    // The description is wrapped to 79 columns before it is handed over. Its last paragraph is the
    // platform's text on where the data lives.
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
                                "missing or has a newer release or no suite folder is "
                                "configured, 2 for a wrong command line, 3 when the registry "
                                "store cannot be read or, with --check-updates, the version "
                                "file cannot be fetched. It writes nothing to the store."),
                 QStringLiteral("With --check it checks the shell entries Kestrune makes (the "
                                "folder verbs, the .db association, the desktop, Quick Launch "
                                "and program-group links) against the programs found, and ends "
                                "with 0 when none is stale or names another copy, 1 when one "
                                "does, 2 for a wrong command line, 3 when the store cannot be "
                                "read. With --mend it saves a backup of what it replaces, mends "
                                "those entries as the add commands write them and checks "
                                "again: 0 when all are right then, 3 when a write failed."),
                 QString::fromStdString(platform::dataLocationsText())}));
    // Qt's own options start with one dash, as in -platform.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // These supply the help and version options that answerCommandLine reads back by name.
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption({kReport, QStringLiteral("Print the inventory of the suite and exit.")});
    // The default is text, so value(kFormat) gives "text" when --format is absent, while isSet
    // still tells the two cases apart.
    parser.addOption({kFormat,
                      QStringLiteral("With --report, --check or --mend: text (aligned "
                                     "columns, the default) or json."),
                      QStringLiteral("text|json"), QStringLiteral("text")});
    parser.addOption(
        {kCheckUpdates, QStringLiteral("With --report: also fetch the version file as the "
                                       "update check does, and give each program's verdict.")});
    parser.addOption({kCheck, QStringLiteral("Check the shell entries Kestrune makes and exit.")});
    parser.addOption({kMend, QStringLiteral("Mend the shell entries that are stale or name "
                                            "another copy, keeping a backup, and exit.")});
    parser.addOption(
        {kDryRun, QStringLiteral("With --mend: print what it would write, and change nothing.")});
    // Every Qt option is registered so that parse accepts it instead of failing on it as unknown.
    // Unless listQtOptions is set, it is hidden from the help text.
    for (const QtOption& qt : kQtOptions) {
        QCommandLineOption option(QString::fromLatin1(qt.name),
                                  QString::fromLatin1(qt.description));
        if (qt.valueName) option.setValueName(QString::fromLatin1(qt.valueName));
        if (!listQtOptions) option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

void printError(const QString& text) {
    std::fprintf(stderr, "%s: %s\n", qUtf8Printable(kProgramName), qUtf8Printable(text));
}

// Written as given, with no newline added; callers end their text themselves.
void printOut(const QString& text) {
    std::fputs(qUtf8Printable(text), stdout);
}

// The file version of the program's own record, read as the Kestrune tab reads it.
QString ownFileVersion() {
    // Reads the version record at the running executable's own path, which needs the application
    // object to be built first.
    const std::string self = QCoreApplication::applicationFilePath().toStdString();
    return QString::fromStdString(platform::readVersionRecord(self).fileVersion);
}

// What the program is asked to do without a window.
enum class Task { Window, Report, Check, Mend };

// The one task the options ask for, checked with the options that go with
// it; nothing when they do not go together.
std::optional<std::pair<Task, ReportFormat>> requestedTask(const QCommandLineParser& parser) {
    // All requested tasks are collected first, so that asking for more than one is reported
    // instead of one silently winning.
    std::vector<Task> tasks;
    if (parser.isSet(kReport)) tasks.push_back(Task::Report);
    if (parser.isSet(kCheck)) tasks.push_back(Task::Check);
    if (parser.isSet(kMend)) tasks.push_back(Task::Mend);
    if (tasks.size() > 1) {
        printError(QStringLiteral("--report, --check and --mend go one at a time."));
        return std::nullopt;
    }
    // No task option means the window. For example, --check --format json yields {Check, Json},
    // and --report --dry-run is refused below.
    const Task task = tasks.empty() ? Task::Window : tasks.front();
    if (parser.isSet(kCheckUpdates) && task != Task::Report) {
        printError(QStringLiteral("--check-updates goes with --report."));
        return std::nullopt;
    }
    if (parser.isSet(kDryRun) && task != Task::Mend) {
        printError(QStringLiteral("--dry-run goes with --mend."));
        return std::nullopt;
    }
    // The window takes no format, so --format without a task is refused; otherwise the window task
    // comes back with Text.
    if (task == Task::Window) {
        if (parser.isSet(kFormat)) {
            printError(QStringLiteral("--format goes with --report, --check or --mend."));
            return std::nullopt;
        }
        return std::pair{task, ReportFormat::Text};
    }
    // The comparison is case-sensitive: json and text are accepted, but JSON is refused with the
    // message below.
    const QString format = parser.value(kFormat);
    if (format == QLatin1String("text")) return std::pair{task, ReportFormat::Text};
    if (format == QLatin1String("json")) return std::pair{task, ReportFormat::Json};
    printError(QStringLiteral("Unknown format '%1': use text or json.").arg(format));
    return std::nullopt;
}

}  // namespace

std::optional<int> answerCommandLine(int& argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) arguments << QString::fromLocal8Bit(argv[i]);
    QCommandLineParser parser;
    describeCommandLine(parser, false);
    // parse fails on an unknown option or a missing value, which is why the Qt options share this
    // parser.
    if (!parser.parse(arguments)) {
        printError(parser.errorText());
        return kReportUsage;
    }
    // The program takes no positional arguments; only the first stray one is named in the message.
    if (!parser.positionalArguments().isEmpty()) {
        printError(QStringLiteral("Unexpected argument '%1'.")
                       .arg(parser.positionalArguments().constFirst()));
        return kReportUsage;
    }
    const auto task = requestedTask(parser);
    // requestedTask has already printed why, so only the usage exit code is left to return.
    if (!task) return kReportUsage;
    const bool all = parser.isSet(QStringLiteral("help-all"));
    const bool help = all || parser.isSet(QStringLiteral("help"));
    const bool version = parser.isSet(QStringLiteral("version"));
    // A plain start prints nothing, and the caller goes on to build the window with argc and argv
    // untouched by this function.
    if (!help && !version && task->first == Task::Window) return std::nullopt;

    // Names the program in the usage line and finds its own file; needs no display.
    const QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(kProgramName);
    // --version wins over --help when both are given, and either one wins over --report, --check
    // or --mend.
    if (version) {
        printOut(kProgramName + QLatin1Char(' ') + ownFileVersion() + QLatin1Char('\n'));
    } else if (help) {
        // A fresh parser, because the one above always hides Qt's options; this one lists them
        // only for --help-all.
        QCommandLineParser listing;
        describeCommandLine(listing, all);
        printOut(listing.helpText());
    } else {
        switch (task->first) {
            case Task::Report:
                // The task's own exit code is returned while the QCoreApplication above is still
                // alive for the task to use.
                return runReport(task->second, parser.isSet(kCheckUpdates));
            case Task::Check:
                return runShellEntryCheck(task->second);
            case Task::Mend:
                return runShellEntryMend(task->second, parser.isSet(kDryRun));
            case Task::Window:
                break;
        }
    }
    // Help and version output end in success.
    return EXIT_SUCCESS;
}

}  // namespace kestrune
