#pragma once

// What the Windows tests need from the machine they run on: temporary
// folders, child processes, and, under Wine, the Linux host's own tools.

#include <string>
#include <vector>

namespace kestrune::test {

// A new empty folder below the system's temporary folder, removed with all
// its content when the object goes.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::string& path() const { return path_; }  // ends with a backslash
    std::string file(const std::string& name, const std::string& bytes = {}) const;

  private:
    std::string path_;
};

std::string readWholeFile(const std::string& path);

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

// Quotes one argument for a POSIX shell.
std::string shellQuoted(const std::string& text);

// The folder of the running test program, with a backslash.
std::string testProgramFolder();

// The project's tests/fixtures folder, from the source tree the build came from.
std::string fixturesFolder();

}  // namespace kestrune::test
