/*
 * On platforms other than Windows, checks missingDisplay against a table of command lines and
 * environments, each row saying whether some platform Qt would try has a display. It then runs the
 * built program in two ways. Without a usable display the program must exit with status 2 and
 * print its message on stderr. With the offscreen platform, chosen by variable or by -platform, it
 * must log its first paint. On Windows the only check is that an empty environment reports no
 * missing display.
 */
#include <gtest/gtest.h>

#include <QProcess>

#include "core/app/DisplayCheck.h"
#include "platform/Registry.h"
#include "support/EventPump.h"
#include "support/ProgramRun.h"

using namespace kestrune;
using namespace kestrune::test;

namespace {

// One row of the table: the command line after the program name, the complete environment, and the
// expected answer.
struct DisplayCase {
    const char* name;
    QStringList arguments;                     // after the program's name
    QList<QPair<QString, QString>> variables;  // the whole environment
    // True when missingDisplay must return no value, that is, when some platform can show the
    // window.
    bool canShow;
};

}  // namespace

#ifdef Q_OS_WIN

// Only the program name and an empty environment, and still nothing is reported missing.
TEST(DisplayCheck, WindowsHasItsDisplay) {
    EXPECT_FALSE(missingDisplay({"Kestrune.exe"}, QProcessEnvironment()).has_value());
}

#else

// The platforms Qt would try, and whether one of them has a display.
TEST(DisplayCheck, TellsWhetherAPlatformQtWouldTryHasADisplay) {
    // with-wayland holds a file named wayland-0 and without-wayland is empty, so the two
    // XDG_RUNTIME_DIR cases below differ only in whether that file exists.
    TempTree runtime;
    runtime.file("with-wayland/wayland-0");
    runtime.mkdir("without-wayland");
    const QString withWayland = runtime.absolute("with-wayland");
    const QString withoutWayland = runtime.absolute("without-wayland");
    // Some rows pin down precedence. A Wayland display counts only with XDG_SESSION_TYPE=wayland.
    // An option after a colon in QT_QPA_PLATFORM leaves the platform usable. A ';' list falls back
    // to its next entry. -platform xcb overrides QT_QPA_PLATFORM offscreen, so that row fails for
    // lack of DISPLAY. -platform with no value counts as no display.
    const DisplayCase cases[] = {
        {"nothing at all", {}, {}, false},
        {"an X11 display", {}, {{"DISPLAY", ":0"}}, true},
        {"an empty DISPLAY", {}, {{"DISPLAY", ""}}, false},
        {"a display on the command line", {"-display", ":1"}, {}, true},
        {"a display on the command line, two dashes", {"--display", ":1"}, {}, true},
        {"a Wayland display, without a Wayland session",
         {},
         {{"WAYLAND_DISPLAY", "wayland-1"}},
         false},
        {"a Wayland session",
         {},
         {{"XDG_SESSION_TYPE", "wayland"}, {"WAYLAND_DISPLAY", "wayland-1"}},
         true},
        {"a Wayland session on its default socket",
         {},
         {{"XDG_SESSION_TYPE", "wayland"}, {"XDG_RUNTIME_DIR", withWayland}},
         true},
        {"a Wayland session without a compositor",
         {},
         {{"XDG_SESSION_TYPE", "wayland"}, {"XDG_RUNTIME_DIR", withoutWayland}},
         false},
        {"GNOME's Wayland session is left to X11",
         {},
         {{"XDG_SESSION_TYPE", "wayland"},
          {"XDG_CURRENT_DESKTOP", "ubuntu:GNOME"},
          {"WAYLAND_DISPLAY", "wayland-0"}},
         false},
        {"QT_QPA_PLATFORM offscreen", {}, {{"QT_QPA_PLATFORM", "offscreen"}}, true},
        {"QT_QPA_PLATFORM with options", {}, {{"QT_QPA_PLATFORM", "vnc:size=800x600"}}, true},
        {"QT_QPA_PLATFORM xcb without a display", {}, {{"QT_QPA_PLATFORM", "xcb"}}, false},
        {"QT_QPA_PLATFORM wayland, falling back on X11",
         {},
         {{"QT_QPA_PLATFORM", "wayland;xcb"}, {"DISPLAY", ":0"}},
         true},
        {"QT_QPA_PLATFORM wayland-egl",
         {},
         {{"QT_QPA_PLATFORM", "wayland-egl"}, {"WAYLAND_DISPLAY", "w"}},
         true},
        {"-platform offscreen", {"-platform", "offscreen"}, {}, true},
        {"-platform before QT_QPA_PLATFORM",
         {"-platform", "xcb"},
         {{"QT_QPA_PLATFORM", "offscreen"}},
         false},
        {"-platform with no value", {"-platform"}, {}, false},
    };
    for (const DisplayCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A default QProcessEnvironment is empty, so the test run's own variables, such as its
        // DISPLAY, never reach missingDisplay.
        QProcessEnvironment environment;
        for (const auto& [name, value] : c.variables) environment.insert(name, value);
        // The program name comes first, as in argv, so each row lists only what follows it; a
        // returned value means no display was found.
        const auto missing = missingDisplay(QStringList{"kestrune"} + c.arguments, environment);
        EXPECT_EQ(!missing.has_value(), c.canShow);
    }
}

// The real program with no display: a clear message that names --report,
// status 2, and not Qt's abort.
TEST(NoDisplay, TheProgramSaysItNeedsADisplayAndThatTheReportDoesNot) {
    TempTree home;
    const QProcessEnvironment noDisplay = withoutDisplay(home);
    // deadDisplay has DISPLAY set, so it passes a check of the environment alone; the second run
    // makes sure a display that cannot be opened still gets the same message and status.
    QProcessEnvironment deadDisplay = noDisplay;
    deadDisplay.insert("DISPLAY", ":4321");  // no X server has this number here
    for (const QProcessEnvironment& environment : {noDisplay, deadDisplay}) {
        const ProgramRun run = runProgram({}, environment);
        // Each failure message carries the program's stderr, so a wrong status shows what it
        // printed.
        EXPECT_EQ(run.exitCode, 2) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("Kestrune: ")) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("display")) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains("kestrune --report")) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains("Reinstalling")) << run.err.toStdString();
        // Everything goes to stderr; stdout stays empty.
        EXPECT_EQ(run.out, "");
    }
}

// A platform that needs no display still starts the window.
TEST(NoDisplay, AnOffscreenPlatformStillStartsTheWindow) {
    TempTree home;
    QProcessEnvironment environment = withoutDisplay(home);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // QT_LOGGING_RULES turns on the startup info category and QT_FORCE_STDERR_LOGGING sends Qt's
    // log to stderr, where the test looks for "first paint".
    environment.insert("QT_LOGGING_RULES", "kestrune.startup.info=true");
    environment.insert("QT_FORCE_STDERR_LOGGING", "1");
    // A first start has no suite key: it asks before the window shows. With
    // the key there, the window shows at once.
    platform::RegistryStore store(home.absolute("XDG_CONFIG_HOME/kestrune").toStdString());
    platform::RegValue location;
    location.text = home.mkdir("suite").toStdString() + "/";
    // The key must exist before its value can be set, and both steps must succeed, or the run
    // would stop at the first-start question instead of painting.
    ASSERT_TRUE(store.createKey(platform::RootKey::LocalMachine, "Software\\Nalvor"));
    ASSERT_TRUE(
        store.setValue(platform::RootKey::LocalMachine, "Software\\Nalvor", "Location", location));
    // One run selects offscreen by QT_QPA_PLATFORM, the other by the -platform argument.
    for (const QStringList& arguments : {QStringList{}, QStringList{"-platform", "offscreen"}}) {
        QProcess program;
        QProcessEnvironment each = environment;
        // With arguments, QT_QPA_PLATFORM is removed so that only -platform can choose offscreen.
        if (!arguments.isEmpty()) each.remove("QT_QPA_PLATFORM");
        program.setProcessEnvironment(each);
        program.start(QStringLiteral(KESTRUNE_EXECUTABLE_PATH), arguments);
        QByteArray err;
        // The predicate keeps appending stderr and stops on the log line or once the process has
        // exited; pumpUntil gives up after 30000 ms.
        const bool painted = pumpUntil(
            [&] {
                err += program.readAllStandardError();
                return err.contains("first paint") || program.state() == QProcess::NotRunning;
            },
            30000);
        // painted is also true when the program simply exited, so the log text is checked again to
        // tell a paint from an early exit.
        EXPECT_TRUE(painted && err.contains("first paint")) << err.toStdString();
        // Kill it and wait up to 10 s, so the program does not keep running past the test.
        program.kill();
        program.waitForFinished(10000);
    }
}

#endif
