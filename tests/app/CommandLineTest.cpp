/*
 * Runs the built executable as a child process with no display and a fresh temporary tree for its
 * config, data and cache. Checks that options are answered with the right exit code and output
 * before any display is needed, that --help stays within 79 columns and leaves Qt's options to
 * --help-all, and that Qt's own options let the program start and keep running.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include "platform/Paths.h"
#include "support/TempTree.h"

namespace {

struct ProgramRun {
    // Stays -1 when the program did not exit normally.
    int exitCode = -1;
    QString out;
    QString err;
};

// The built program without any display: no X11 or Wayland display and no
// platform chosen in the environment.
QProcessEnvironment withoutDisplay(const kestrune::test::TempTree& home) {
    // Starts from the system environment so everything else, such as the search path, stays in
    // place.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    // Points the three XDG folders into the temporary tree, so each run starts with empty settings
    // and leaves the user's own untouched.
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        environment.insert(QString::fromLatin1(name), home.absolute(QString::fromLatin1(name)));
    return environment;
}

ProgramRun runProgram(const QStringList& arguments) {
    // Lives until runProgram returns, after the program has ended.
    const kestrune::test::TempTree home;
    QProcess program;
    program.setProcessEnvironment(withoutDisplay(home));
    program.start(QStringLiteral(KESTRUNE_EXECUTABLE_PATH), arguments);
    // On a 30-second timeout the expectation fails and whatever output there is still gets read.
    EXPECT_TRUE(program.waitForFinished(30000)) << "the program did not end";
    // A crashed run gives -1, which matches neither of the expected codes 0 and 1.
    return {program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
            QString::fromLocal8Bit(program.readAllStandardOutput()),
            QString::fromLocal8Bit(program.readAllStandardError())};
}

struct AnswerCase {
    QStringList arguments;
    int exitCode;
    // Every string contains "", so an empty text checks nothing.
    const char* out;  // part of standard output, or nothing
    const char* err;  // part of standard error, or nothing
};

// Options are answered before anything needs a display.
TEST(CommandLine, IsAnsweredWithoutADisplay) {
    // Errors exit 1 with their text on standard error; after "--" even "--help" is an argument,
    // and Qt's options before a bad argument are taken without opening a display.
    const AnswerCase cases[] = {
        {{"--bogus"}, 1, "", "Kestrune: Unknown option 'bogus'."},
        {{"-bogus"}, 1, "", "Unknown option 'bogus'."},
        {{"extra"}, 1, "", "Kestrune: Unexpected argument 'extra'."},
        {{"--", "--help"}, 1, "", "Unexpected argument '--help'."},
        {{"-platform", "offscreen", "--bogus"}, 1, "", "Unknown option 'bogus'."},
        {{"-style=fusion", "extra"}, 1, "", "Unexpected argument 'extra'."},
        {{"-platform"}, 1, "", "Missing value after '-platform'."},
        {{"--help"}, 0, "Usage: ", ""},
        {{"-h"}, 0, "--help-all", ""},
        {{"--help-all"}, 0, "-platform <platformName[:options]>", ""},
        {{"--help-all"}, 0, "-style <style>", ""},
        {{"--version"}, 0, "Kestrune 1.", ""},
        {{"-v", "-platform", "offscreen"}, 0, "Kestrune 1.", ""},
    };
    for (const AnswerCase& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ProgramRun run = runProgram(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(QString::fromLatin1(c.out))) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.err))) << run.err.toStdString();
        // A failed run writes nothing to standard output.
        if (c.exitCode != 0) {
            EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        }
    }
}

// --help lists the program's own options and says where the program keeps
// its data; Qt's options come with --help-all.
TEST(CommandLine, HelpListsQtsOptionsOnlyWhenAskedForAll) {
    const ProgramRun help = runProgram({"--help"});
    EXPECT_FALSE(help.out.contains("-platform")) << help.out.toStdString();
    // Windows ends the lines of a console program with CR LF.
    const QStringList lines = QString(help.out).remove('\r').split('\n');
    // No help line is wider than 79 characters once the CR is gone.
    for (const QString& line : lines) EXPECT_LE(line.size(), 79) << line.toStdString();
    EXPECT_TRUE(
        lines.join(' ').contains(QString::fromStdString(kestrune::platform::dataLocationsText())))
        << help.out.toStdString();
    const ProgramRun all = runProgram({"--help-all"});
    for (const char* option : {"-platform", "-qwindowgeometry", "-style", "-stylesheet", "-display",
                               "-reverse", "-qmljsdebugger"})
        EXPECT_TRUE(all.out.contains(QString::fromLatin1(option))) << option;
}

// With Qt's options the program starts; it runs until it is ended.
TEST(CommandLine, QtsOwnOptionsStartTheProgram) {
    const kestrune::test::TempTree home;
    QProcess program;
    program.setProcessEnvironment(withoutDisplay(home));
    program.start(QStringLiteral(KESTRUNE_EXECUTABLE_PATH),
                  {"-platform", "offscreen", "-style", "fusion", "-qwindowtitle", "Test"});
    // waitForFinished returning false means the program was still running after 3 seconds, which
    // is what passes.
    ASSERT_TRUE(program.waitForStarted(10000));
    EXPECT_FALSE(program.waitForFinished(3000)) << "ended with " << program.exitCode() << ": "
                                                << program.readAllStandardError().toStdString();
    // Killed, then waited for, so the process has ended before QProcess is destroyed.
    program.kill();
    program.waitForFinished(10000);
}

}  // namespace
