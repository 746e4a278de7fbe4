/*
 * Starts a program as a child process with a chosen environment, waits for it while this thread's
 * events run, and collects its exit code and both outputs; withoutDisplay builds such an
 * environment with no display and the XDG folders inside a test tree.
 */
#include "support/ProgramRun.h"

#include <gtest/gtest.h>

#include <QProcess>

#include "support/EventPump.h"

namespace kestrune::test {

QProcessEnvironment withoutDisplay(const TempTree& home) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Removing these leaves the child no display and no forced platform plugin.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        environment.insert(QString::fromLatin1(name), home.absolute(QString::fromLatin1(name)));
    return environment;
}

ProgramRun runProgram(const QStringList& arguments, const QProcessEnvironment& environment,
                      int timeoutMs, const QString& file) {
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(file, arguments);
    // Waiting through pumpUntil instead of blocking lets a server in this process answer the child
    // meanwhile.
    const bool ended =
        pumpUntil([&program] { return program.state() == QProcess::NotRunning; }, timeoutMs);
    EXPECT_TRUE(ended) << "the program did not end";
    // A program that outlives the timeout is killed and given up to ten seconds to end before its
    // output is read.
    if (!ended) {
        program.kill();
        program.waitForFinished(10000);
    }
    // A timeout or a crash reports -1; both outputs are still read, decoded from the local 8-bit
    // encoding.
    return {ended && program.exitStatus() == QProcess::NormalExit ? program.exitCode() : -1,
            QString::fromLocal8Bit(program.readAllStandardOutput()),
            QString::fromLocal8Bit(program.readAllStandardError())};
}

}  // namespace kestrune::test
