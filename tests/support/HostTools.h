#pragma once

// Programs of the machine that builds and tests (lnkinfo, Python's pefile),
// which read what the program wrote. Each back end runs them its own way
// (support/posix/, support/win32/).

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kestrune::test {

struct HostRun {
    int exitCode = -1;  // -1: it could not run here
    QByteArray output;  // what it wrote to standard output
};

// Runs the program with the arguments: on POSIX as a child process, under
// Wine on the Linux host. Windows itself has no such programs.
HostRun runHostTool(const QString& program, const QStringList& arguments);

// A path of this system as those programs name it.
QString hostPath(const QString& path);

}  // namespace kestrune::test
