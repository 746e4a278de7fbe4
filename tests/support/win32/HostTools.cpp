#include "support/HostTools.h"

#include "support/win32/WindowsHost.h"

namespace kestrune::test {

HostRun runHostTool(const QString& program, const QStringList& arguments) {
    HostRun run;
    if (!underWine()) return run;
    std::string command = shellQuoted(program.toStdString());
    for (const QString& argument : arguments) command += " " + shellQuoted(argument.toStdString());
    run.output = QByteArray::fromStdString(runOnHost(command + " 2>/dev/null", run.exitCode));
    return run;
}

QString hostPath(const QString& path) {
    return QString::fromStdString(unixPath(path.toStdString()));
}

}  // namespace kestrune::test
