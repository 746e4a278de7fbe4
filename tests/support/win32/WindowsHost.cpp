/*
 * Starts child processes for the Windows tests and, under Wine, shell commands on the Linux host.
 * On Windows a child's standard output comes back through a pipe; under Wine, runOnHost has
 * /bin/sh write output and exit code into files in a TempTree and polls for the second file. The
 * quoting helpers build the Windows command line and the POSIX script these two paths need.
 */
#include "support/win32/WindowsHost.h"

#include <windows.h>

#include "platform/FileSystem.h"
#include "platform/win32/WinText.h"
#include "support/BackEndFixtures.h"

namespace kestrune::test {

namespace {

using platform::win32::narrow;
using platform::win32::wide;

// Owns one HANDLE and closes it on reset or destruction; null and INVALID_HANDLE_VALUE count as
// none, and out() lets a Win32 call fill it in.
class Handle {
  public:
    explicit Handle(HANDLE handle = nullptr) : handle_(handle) {}
    ~Handle() { reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }
    HANDLE* out() { return &handle_; }
    void reset() {
        if (handle_ && handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
        handle_ = nullptr;
    }

  private:
    HANDLE handle_;
};

// Starts `commandLine` and waits for it; its standard output is collected when asked for.
int runProcess(const std::string& commandLine, std::string* output) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    Handle readEnd, writeEnd;
    if (!::CreatePipe(readEnd.out(), writeEnd.out(), &inherit, 0)) return -1;
    ::SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    // Standard input and error pass through from the test program; only output is captured.
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd.get();
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    std::wstring line = wide(commandLine);
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_NO_WINDOW, nullptr,
                          nullptr, &startup, &process))
        return -1;
    Handle processHandle(process.hProcess), threadHandle(process.hThread);
    writeEnd.reset();  // the child holds the only write end now

    std::string collected;
    char buffer[4096];
    DWORD got = 0;
    // Reading ends once every write end is closed, which is why ours was closed after the start;
    // reading before waiting keeps a child that writes more than the pipe holds from blocking.
    while (::ReadFile(readEnd.get(), buffer, sizeof buffer, &got, nullptr) && got > 0)
        collected.append(buffer, got);
    ::WaitForSingleObject(processHandle.get(), INFINITE);
    DWORD exitCode = 0;
    ::GetExitCodeProcess(processHandle.get(), &exitCode);
    if (output) *output = std::move(collected);
    return static_cast<int>(exitCode);
}

}  // namespace

// Backslashes count only before a quote: there they are doubled, and the
// quote gets one of its own.
std::string windowsQuoted(const std::string& argument) {
    std::string quoted = "\"";
    std::size_t backslashes = 0;
    for (const char c : argument) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == '"' ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, '\\');
    return quoted + '"';
}

bool underWine() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    // Wine's ntdll exports wine_get_version; the one of Windows does not.
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
}

std::string unixPath(const std::string& windowsPath) {
    using ToUnix = char*(CDECL*)(const wchar_t*);
    const auto convert = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    // Empty on Windows, where kernel32 has no such export, or when Wine cannot convert the path;
    // the string Wine hands back is freed from the process heap.
    if (!convert) return {};
    char* converted = convert(wide(windowsPath).c_str());
    if (!converted) return {};
    std::string result = converted;
    ::HeapFree(::GetProcessHeap(), 0, converted);
    return result;
}

int runCommand(const std::string& commandLine, std::string* output) {
    return runProcess(commandLine, output);
}

std::string runOnHost(const std::string& shellCommand, int& exitCode) {
    // Wine starts a Linux program named by its Z: path as a process of its
    // own, but neither hands it a Windows pipe nor tracks its end: the
    // command writes its output and then its exit code to files, and the
    // second one tells that it has ended.
    const TempTree folder;
    const std::string outputFile = folder.root() + "output.txt";
    const std::string exitFile = folder.root() + "exit.txt";
    // For example: (ls) >'/tmp/x/output.txt' 2>&1; echo $? >'/tmp/x/exit.txt.part' && mv it to
    // exit.txt, so the exit file appears only once complete.
    const std::string script = "(" + shellCommand + ") >" + shellQuoted(unixPath(outputFile)) +
                               " 2>&1; echo $? >" + shellQuoted(unixPath(exitFile) + ".part") +
                               " && mv " + shellQuoted(unixPath(exitFile) + ".part") + " " +
                               shellQuoted(unixPath(exitFile));
    exitCode = -1;
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    std::wstring line = wide("/bin/sh -c " + windowsQuoted(script));
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(L"Z:\\bin\\sh", line.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW,
                          nullptr, nullptr, &startup, &process))
        return {};
    ::CloseHandle(process.hProcess);
    ::CloseHandle(process.hThread);
    // Polls up to 1200 times 50 ms, one minute in all; exitCode stays -1 when nothing was read
    // from the exit file.
    for (int waited = 0; waited < 1200 && !platform::fileStatus(exitFile); ++waited) ::Sleep(50);
    const std::string code = readWholeFile(exitFile);
    if (!code.empty()) exitCode = std::stoi(code);
    return readWholeFile(outputFile);
}

std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    // it's becomes 'it'\''s': the quote ends, an escaped quote follows, and quoting starts again.
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string testProgramFolder() {
    wchar_t buffer[32768];
    const DWORD length = ::GetModuleFileNameW(nullptr, buffer, 32768);
    const std::string path = narrow(std::wstring_view(buffer, length));
    // C:\t\a.exe gives C:\t\; with no backslash, npos + 1 wraps to 0 and the result is empty.
    return path.substr(0, path.find_last_of('\\') + 1);
}

std::string nativePath(const std::string& buildPath) {
    std::string path = buildPath;
    for (char& c : path) c = c == '/' ? '\\' : c;
    return path;
}

}  // namespace kestrune::test
