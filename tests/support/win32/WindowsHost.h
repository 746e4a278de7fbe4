#pragma once

// What the Windows tests need from the machine they run on: temporary
// folders, child processes, and, under Wine, the Linux host's own tools.

#include <string>

namespace kestrune::test {

// True when the tests run under Wine rather than on Windows itself.
bool underWine();

// The Linux path of a Windows path (under Wine only).
std::string unixPath(const std::string& windowsPath);

// Runs a Windows command line; its exit code and, when `output` is given,
// what it wrote to standard output. -1 when it could not be started.
int runCommand(const std::string& commandLine, std::string* output = nullptr);

// Runs a shell command on the Linux host (under Wine only) and gives what it
// printed; `exitCode` is -1 when it could not be started.
std::string runOnHost(const std::string& shellCommand, int& exitCode);

// Quotes one argument for a Windows command line.
std::string windowsQuoted(const std::string& argument);

// Quotes one argument for a POSIX shell.
std::string shellQuoted(const std::string& text);

// The folder of the running test program, with a backslash.
std::string testProgramFolder();

// A path the build system gave, in native form (backslashes).
std::string nativePath(const std::string& buildPath);

}  // namespace kestrune::test
