#include "platform/Console.h"

#include <cstdlib>

#include "platform/win32/WinText.h"

namespace kestrune::platform {

namespace {

UINT previousCodePage = 0;

bool isConsole(DWORD which) {
    DWORD mode = 0;
    const HANDLE handle = ::GetStdHandle(which);
    return handle != INVALID_HANDLE_VALUE && handle && ::GetConsoleMode(handle, &mode);
}

// The console outlives the program: the command prompt keeps its own code
// page afterwards.
void restoreCodePage() {
    if (previousCodePage) ::SetConsoleOutputCP(previousCodePage);
}

}  // namespace

void useUtf8Console() {
    if (previousCodePage || !(isConsole(STD_OUTPUT_HANDLE) || isConsole(STD_ERROR_HANDLE))) return;
    const UINT current = ::GetConsoleOutputCP();
    if (current == CP_UTF8 || !::SetConsoleOutputCP(CP_UTF8)) return;
    previousCodePage = current;
    std::atexit(restoreCodePage);
}

}  // namespace kestrune::platform
