/*
 * Runs a host program for a test and hands back its exit code and output; on POSIX, paths pass
 * through unchanged.
 */
#include "support/HostTools.h"

#include <QProcess>

namespace kestrune::test {

HostRun runHostTool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    HostRun run;
    // A run that takes over 30 seconds or crashes returns a default HostRun.
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) return run;
    run.exitCode = process.exitCode();
    run.output = process.readAllStandardOutput();
    return run;
}

QString hostPath(const QString& path) {
    return path;
}

}  // namespace kestrune::test
