#include "platform/Console.h"

#include <fcntl.h>
#include <io.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "platform/Utf.h"
#include "platform/win32/WinText.h"

namespace kestrune::platform {

namespace {

// What a program writes to a console through the C library reaches it as
// bytes the console (or, under Wine, the C library itself) reads in a code
// page of its own, never as UTF-8 on every system. So standard output and
// standard error are led through one pipe, in the order written, to a
// thread that hands the console the text as UTF-16.
struct ConsoleRelay {
    HANDLE console = nullptr;
    HANDLE source = nullptr;  // the pipe's end the thread reads
    bool output = false;      // standard output goes through it
    bool error = false;       // standard error goes through it
    std::thread thread;
};

ConsoleRelay relay;

bool isConsole(DWORD which) {
    DWORD mode = 0;
    const HANDLE handle = ::GetStdHandle(which);
    return handle != INVALID_HANDLE_VALUE && handle && ::GetConsoleMode(handle, &mode);
}

void show(const std::string& text) {
    const std::wstring units = win32::wide(text);
    DWORD written = 0;
    if (!units.empty())
        ::WriteConsoleW(relay.console, units.data(), static_cast<DWORD>(units.size()), &written,
                        nullptr);
}

void relayToConsole() {
    std::string pending;
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(relay.source, buffer, sizeof buffer, &got, nullptr) && got) {
        pending.append(buffer, got);
        const std::size_t complete = completeUtf8Length(pending);
        show(pending.substr(0, complete));
        pending.erase(0, complete);
    }
    show(pending);
}

// Every write end closed, the thread reads the end of the pipe and has shown
// everything before it.
void finishRelay() {
    std::fflush(stdout);
    std::fflush(stderr);
    if (relay.output) ::_close(1);
    if (relay.error) ::_close(2);
    if (relay.output) ::SetStdHandle(STD_OUTPUT_HANDLE, relay.console);
    if (relay.error) ::SetStdHandle(STD_ERROR_HANDLE, relay.console);
    if (relay.thread.joinable()) relay.thread.join();
}

// Makes `fd` (and the system's handle of that stream) the pipe's write end.
bool leadIntoPipe(int pipeEnd, int fd, DWORD which) {
    if (::_dup2(pipeEnd, fd) != 0) return false;
    ::SetStdHandle(which, reinterpret_cast<HANDLE>(::_get_osfhandle(fd)));
    return true;
}

}  // namespace

void useUtf8Console() {
    if (relay.thread.joinable()) return;
    const bool output = isConsole(STD_OUTPUT_HANDLE);
    const bool error = isConsole(STD_ERROR_HANDLE);
    if (!output && !error) return;
    // A handle of its own: the C library closes the stream's when the stream
    // is led into the pipe.
    const HANDLE process = ::GetCurrentProcess();
    if (!::DuplicateHandle(process, ::GetStdHandle(output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE),
                           process, &relay.console, 0, FALSE, DUPLICATE_SAME_ACCESS))
        return;
    int ends[2];
    if (::_pipe(ends, 64 * 1024, _O_BINARY | _O_NOINHERIT) != 0) return;
    std::fflush(stdout);
    std::fflush(stderr);
    relay.output = output && leadIntoPipe(ends[1], 1, STD_OUTPUT_HANDLE);
    relay.error = error && leadIntoPipe(ends[1], 2, STD_ERROR_HANDLE);
    ::_close(ends[1]);
    relay.source = reinterpret_cast<HANDLE>(::_get_osfhandle(ends[0]));
    // Each write reaches the pipe when it is made: standard output keeps its
    // place between the lines of standard error.
    if (relay.output) std::setvbuf(stdout, nullptr, _IONBF, 0);
    relay.thread = std::thread(relayToConsole);
    std::atexit(finishRelay);
}

}  // namespace kestrune::platform
