#pragma once

// The built program run as a user runs it from a terminal.

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include "support/TempTree.h"

namespace kestrune::test {

struct ProgramRun {
    int exitCode = -1;  // -1: it did not end, or crashed
    QString out;
    QString err;
};

// No X11 or Wayland display and no platform chosen in the environment; the
// XDG folders in `home`.
QProcessEnvironment withoutDisplay(const TempTree& home);

// Runs the program (the one built, or a copy of it) and waits for its end,
// letting this thread's events run meanwhile (a test server in this process
// answers it).
ProgramRun runProgram(const QStringList& arguments, const QProcessEnvironment& environment,
                      int timeoutMs = 30000,
                      const QString& program = QStringLiteral(KESTRUNE_EXECUTABLE_PATH));

}  // namespace kestrune::test
