// kestrune-report.exe: Kestrune's inventory report for the Windows console.
// Kestrune.exe is a windowed program, whose output a console does not show;
// this is the same program with --report given, built for the console.

#include <vector>

#include "core/app/CommandLine.h"
#include "core/report/ReportCommand.h"
#include "platform/Console.h"

int main(int argc, char* argv[]) {
    kestrune::platform::useUtf8Console();
    std::vector<char*> arguments(argv, argv + argc);
    static char report[] = "--report";
    arguments.insert(arguments.begin() + (argc > 0 ? 1 : 0), report);
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    const auto exitCode = kestrune::answerCommandLine(count, arguments.data());
    return exitCode ? *exitCode : kestrune::kReportUsage;
}
