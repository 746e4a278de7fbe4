/*
 * Test helpers for Windows hosts. They run a child process and capture its standard output through
 * a pipe, run a shell command on the Linux host under Wine, tell whether Wine is present, and
 * convert between Windows and Unix paths. runCommand and runOnHost both go through runProcess.
 * runOnHost depends on Wine's Z: drive reaching /bin/sh and on shellQuoted to keep the command one
 * argument.
 */
#include "platform/win32/WindowsHost.h"

#include <windows.h>


#include "platform/win32/WinText.h"

namespace kestrune::test {

namespace {

using platform::win32::narrow;
using platform::win32::wide;

// Owns one HANDLE and closes it on reset or destruction. Null and INVALID_HANDLE_VALUE both count
// as empty, and out() lets an API write a new handle into it.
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

// Starts `commandLine` (with `application` as the program file, when given)
// and waits for it; its standard output is collected when asked for.
int runProcess(const std::wstring& application, const std::string& commandLine,
               std::string* output) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    Handle readEnd, writeEnd;
    // The pipe is created inheritable so the child gets the write end. The read end is then made
    // non-inheritable so the child does not hold it open.
    if (!::CreatePipe(readEnd.out(), writeEnd.out(), &inherit, 0)) return -1;
    ::SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    // Only standard output is redirected; the child shares the parent's input and error.
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd.get();
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    std::wstring line = wide(commandLine);
    PROCESS_INFORMATION process{};
    // Inheritance must be on (TRUE) for the child to receive the pipe's write end.
    if (!::CreateProcessW(application.empty() ? nullptr : application.c_str(), line.data(), nullptr,
                          nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process))
        return -1;
    Handle processHandle(process.hProcess), threadHandle(process.hThread);
    // ReadFile reports the end of the pipe only once every write end is closed; if the parent kept
    // its copy, the loop below would block forever.
    writeEnd.reset();  // the child holds the only write end now

    std::string collected;
    char buffer[4096];
    DWORD got = 0;
    // Reading to the end before waiting keeps the child from stalling on a full pipe. The loop
    // ends when ReadFile fails or returns zero bytes after the child closes its end.
    while (::ReadFile(readEnd.get(), buffer, sizeof buffer, &got, nullptr) && got > 0)
        collected.append(buffer, got);
    ::WaitForSingleObject(processHandle.get(), INFINITE);
    DWORD exitCode = 0;
    ::GetExitCodeProcess(processHandle.get(), &exitCode);
    if (output) *output = std::move(collected);
    return static_cast<int>(exitCode);
}

}  // namespace

// Only Wine's ntdll exports wine_get_version, so its presence tells Wine from Windows.
bool underWine() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
}

std::string unixPath(const std::string& windowsPath) {
    using ToUnix = char*(CDECL*)(const wchar_t*);
    // Wine's kernel32 exports this converter; on Windows the lookup fails and the result is empty.
    const auto convert = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (!convert) return {};
    char* converted = convert(wide(windowsPath).c_str());
    if (!converted) return {};
    std::string result = converted;
    ::HeapFree(::GetProcessHeap(), 0, converted);
    return result;
}

int runCommand(const std::string& commandLine, std::string* output) {
    // With no application name, CreateProcessW takes the program from the command line's first
    // token.
    return runProcess({}, commandLine, output);
}

std::string runOnHost(const std::string& shellCommand, int& exitCode) {
    // Wine starts a Linux program named by its Z: path as a process of its own.
    std::string output;
    // The whole command is quoted once more, so sh -c receives it as a single argument.
    exitCode = runProcess(L"Z:\\bin\\sh", "/bin/sh -c " + shellQuoted(shellCommand), &output);
    return output;
}

std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    // Each single quote becomes '\'' (close the quote, add an escaped quote, reopen). For example,
    // it's becomes 'it'\''s'.
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string testProgramFolder() {
    wchar_t buffer[32768];
    const DWORD length = ::GetModuleFileNameW(nullptr, buffer, 32768);
    const std::string path = narrow(std::wstring_view(buffer, length));
    // Keeps the trailing backslash. With no backslash, npos + 1 wraps to 0 and the result is
    // empty.
    return path.substr(0, path.find_last_of('\\') + 1);
}

std::string nativePath(const std::string& buildPath) {
    // A Unix build path such as /src/k.exe becomes Z:\src\k.exe; any other path only has its
    // slashes turned.
    std::string path = buildPath.starts_with('/') ? "Z:" + buildPath : buildPath;
    for (char& c : path) c = c == '/' ? '\\' : c;
    return path;
}

}  // namespace kestrune::test
