/*
 * Runs the built program as a separate process and checks what it answers on the command line.
 * Each run gets a fresh temporary home and the environment that withoutDisplay builds from it. The
 * test then compares the exit code and parts of standard output and standard error. A table of
 * argument lists covers the rejected ones, which exit with 2 and print nothing on standard output,
 * and the help and version options, which exit with 0. Two further tests check the help text's
 * width and contents, and that Qt's own options let the program start and keep running.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include "platform/Paths.h"
#include "support/ProgramRun.h"
#include "support/TempTree.h"

namespace kestrune::test {
namespace {

// Each call makes its own TempTree, so no run sees files that another run left behind. The tree is
// removed when this function returns, after runProgram has handed back its result.
ProgramRun runAtHome(const QStringList& arguments) {
    const TempTree home;
    return runProgram(arguments, withoutDisplay(home));
}

struct AnswerCase {
    QStringList arguments;
    int exitCode;
    const char* out;  // part of standard output, or nothing
    const char* err;  // part of standard error, or nothing
};

// Options are answered before anything needs a display.
TEST(CommandLine, IsAnsweredWithoutADisplay) {
    // Qt's own options, such as "-platform offscreen" and "-style=fusion", are taken up before the
    // program's own checks, so a bad argument after them is still reported. After "--", even
    // "--help" counts as a plain argument. Some rows check only the end of a message, so they hold
    // whether or not it starts with "Kestrune: ".
    const AnswerCase cases[] = {
        {{"--bogus"}, 2, "", "Kestrune: Unknown option 'bogus'."},
        {{"-bogus"}, 2, "", "Unknown option 'bogus'."},
        {{"extra"}, 2, "", "Kestrune: Unexpected argument 'extra'."},
        {{"--", "--help"}, 2, "", "Unexpected argument '--help'."},
        {{"-platform", "offscreen", "--bogus"}, 2, "", "Unknown option 'bogus'."},
        {{"-style=fusion", "extra"}, 2, "", "Unexpected argument 'extra'."},
        {{"-platform"}, 2, "", "Missing value after '-platform'."},
        {{"--format", "json"}, 2, "", "Kestrune: --format goes with --report, --check or --mend."},
        {{"--check-updates"}, 2, "", "--check-updates goes with --report."},
        {{"--check", "--check-updates"}, 2, "", "--check-updates goes with --report."},
        {{"--report", "--format", "xml"}, 2, "", "Unknown format 'xml': use text or json."},
        {{"--mend", "--format", "xml"}, 2, "", "Unknown format 'xml': use text or json."},
        {{"--report", "--format"}, 2, "", "Missing value after '--format'."},
        {{"--report", "extra"}, 2, "", "Unexpected argument 'extra'."},
        {{"--check", "--mend"}, 2, "", "--report, --check and --mend go one at a time."},
        {{"--report", "--check"}, 2, "", "--report, --check and --mend go one at a time."},
        {{"--dry-run"}, 2, "", "--dry-run goes with --mend."},
        {{"--check", "--dry-run"}, 2, "", "--dry-run goes with --mend."},
        {{"--check", "extra"}, 2, "", "Unexpected argument 'extra'."},
        {{"--help"}, 0, "Usage: ", ""},
        {{"-h"}, 0, "--help-all", ""},
        {{"--help-all"}, 0, "-platform <platformName[:options]>", ""},
        {{"--help-all"}, 0, "-style <style>", ""},
        {{"--version"}, 0, "Kestrune 1.", ""},
        {{"-v", "-platform", "offscreen"}, 0, "Kestrune 1.", ""},
    };
    for (const AnswerCase& c : cases) {
        // Labels every failure with the joined arguments, so the failing row of the table can be
        // found.
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const ProgramRun run = runAtHome(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_TRUE(run.out.contains(QString::fromLatin1(c.out))) << run.out.toStdString();
        EXPECT_TRUE(run.err.contains(QString::fromLatin1(c.err))) << run.err.toStdString();
        // A rejected command line writes its message to standard error only.
        if (c.exitCode != 0) {
            EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
        }
    }
}

// --help lists the program's own options and says where the program keeps
// its data; Qt's options come with --help-all.
TEST(CommandLine, HelpListsQtsOptionsOnlyWhenAskedForAll) {
    const ProgramRun help = runAtHome({"--help"});
    // As an option: the program's own path may hold the word.
    EXPECT_FALSE(help.out.contains(" -platform ")) << help.out.toStdString();
    // Windows ends the lines of a console program with CR LF.
    const QStringList lines = QString(help.out).remove('\r').split('\n');
    // Checks every line of the help, after the carriage returns are removed, against a width of 79
    // characters.
    for (const QString& line : lines) EXPECT_LE(line.size(), 79) << line.toStdString();
    // Joining the lines with spaces lets the data-location text match even when the help breaks it
    // across lines at a space.
    EXPECT_TRUE(
        lines.join(' ').contains(QString::fromStdString(kestrune::platform::dataLocationsText())))
        << help.out.toStdString();
    // Each of these Qt options must appear in --help-all, while the check above keeps -platform
    // out of --help.
    const ProgramRun all = runAtHome({"--help-all"});
    for (const char* option : {"-platform", "-qwindowgeometry", "-style", "-stylesheet", "-display",
                               "-reverse", "-qmljsdebugger"})
        EXPECT_TRUE(all.out.contains(QString::fromLatin1(option))) << option;
}

// With Qt's options the program starts; it runs until it is ended.
TEST(CommandLine, QtsOwnOptionsStartTheProgram) {
    // home is declared before program, so it is destroyed after the process has been killed and
    // waited for.
    const kestrune::test::TempTree home;
    QProcess program;
    program.setProcessEnvironment(withoutDisplay(home));
    program.start(QStringLiteral(KESTRUNE_EXECUTABLE_PATH),
                  {"-platform", "offscreen", "-style", "fusion", "-qwindowtitle", "Test"});
    // Allows up to 10 seconds to start, for slow test machines.
    ASSERT_TRUE(program.waitForStarted(10000));
    // The test passes when the program has not ended after 3 seconds. If it did end, its exit code
    // and standard error are printed.
    EXPECT_FALSE(program.waitForFinished(3000)) << "ended with " << program.exitCode() << ": "
                                                << program.readAllStandardError().toStdString();
    // The program never ends by itself, so it is killed and then waited for before QProcess and
    // the home go out of scope.
    program.kill();
    program.waitForFinished(10000);
}

}  // namespace
}  // namespace kestrune::test
