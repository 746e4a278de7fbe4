#pragma once

#include <optional>

namespace kestrune {

// Answers --help, --help-all, --version and wrong arguments, before anything
// needs a display: the exit code, or nothing when the program is to start.
// The standard options of Qt programs (-platform, -style, ...) are let
// through for the application object to take.
std::optional<int> answerCommandLine(int& argc, char** argv);

}  // namespace kestrune
