// kestrune-report.exe: Kestrune's report and shell-entry check for the
// Windows console. Kestrune.exe is a windowed program, whose output a console
// does not show; this is the same program built for the console, with
// --report given unless --check or --mend is.

#include <cstring>
#include <vector>

#include "commands/commandline/CommandLine.h"
#include "core/report/ReportCommand.h"
#include "platform/Console.h"

namespace {

bool asksForTheShellEntries(int argc, char* argv[]) {
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--check") == 0 || std::strcmp(argv[i], "--mend") == 0)
            return true;
    return false;
}

}  // namespace

int main(int argc, char* argv[]) {
    kestrune::platform::useUtf8Console();
    std::vector<char*> arguments(argv, argv + argc);
    static char report[] = "--report";
    if (!asksForTheShellEntries(argc, argv))
        arguments.insert(arguments.begin() + (argc > 0 ? 1 : 0), report);
    int count = static_cast<int>(arguments.size());
    arguments.push_back(nullptr);
    const auto exitCode = kestrune::answerCommandLine(count, arguments.data());
    return exitCode ? *exitCode : kestrune::kReportUsage;
}
