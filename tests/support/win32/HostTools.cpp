#include "support/HostTools.h"

#include "support/win32/WindowsHost.h"

namespace kestrune::test {

HostRun runHostTool(const QString& program, const QStringList& arguments) {
    HostRun run;
    if (!underWine()) return run;
    std::string command = shellQuoted(program.toStdString());
    // Appended in two steps: `" " + std::string&&` makes GCC 12 warn of an
    // overlapping copy that cannot happen (-Wrestrict).
    for (const QString& argument : arguments) {
        command += ' ';
        command += shellQuoted(argument.toStdString());
    }
    run.output = QByteArray::fromStdString(runOnHost(command + " 2>/dev/null", run.exitCode));
    return run;
}

QString hostPath(const QString& path) {
    return QString::fromStdString(unixPath(path.toStdString()));
}

}  // namespace kestrune::test
