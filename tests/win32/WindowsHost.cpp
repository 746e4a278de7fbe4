/*
 * Supplies Windows test helpers: self-removing temporary folders, whole-file reads, child
 * processes whose standard output can be captured, and detection of Wine along with access to its
 * Linux host. Paths stay as narrow strings and are widened only at each Win32 call. runCommand and
 * runOnHost both go through runProcess, and Handle closes its pipe, process and thread handles on
 * every return path.
 */
#include "win32/WindowsHost.h"

#include <windows.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/win32/WinText.h"

namespace kestrune::test {

namespace {

using platform::win32::narrow;
using platform::win32::wide;

// Owns one HANDLE and treats both null and INVALID_HANDLE_VALUE as empty, so reset can be called
// repeatedly and closes at most once.
class Handle {
  public:
    explicit Handle(HANDLE handle = nullptr) : handle_(handle) {}
    ~Handle() { reset(); }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return handle_; }
    // Lets an API write straight into the owned slot; any handle already held there is overwritten
    // without being closed.
    HANDLE* out() { return &handle_; }
    void reset() {
        if (handle_ && handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
        handle_ = nullptr;
    }

  private:
    HANDLE handle_;
};

std::string systemTempFolder() {
    wchar_t buffer[MAX_PATH + 1];
    // The returned length excludes the terminating null, and the folder ends with a backslash.
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, buffer);
    return narrow(std::wstring_view(buffer, length));
}

// Starts `commandLine` (with `application` as the program file, when given)
// and waits for it; its standard output is collected when asked for.
int runProcess(const std::wstring& application, const std::string& commandLine,
               std::string* output) {
    SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    Handle readEnd, writeEnd;
    // The pipe is made inheritable so the child receives the write end; the read end is then
    // excluded from inheritance so only this process reads from it.
    if (!::CreatePipe(readEnd.out(), writeEnd.out(), &inherit, 0)) return -1;
    ::SetHandleInformation(readEnd.get(), HANDLE_FLAG_INHERIT, 0);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    startup.hStdOutput = writeEnd.get();
    startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    std::wstring line = wide(commandLine);
    PROCESS_INFORMATION process{};
    // An empty application passes null, so the program is taken from the command line itself;
    // CreateProcessW needs the writable buffer that line.data() provides.
    if (!::CreateProcessW(application.empty() ? nullptr : application.c_str(), line.data(), nullptr,
                          nullptr, TRUE, CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process))
        return -1;
    Handle processHandle(process.hProcess), threadHandle(process.hThread);
    writeEnd.reset();  // the child holds the only write end now

    std::string collected;
    char buffer[4096];
    DWORD got = 0;
    // Reading to the end before waiting keeps a full pipe from blocking the child. The loop stops
    // when every write end is closed, which happens once the child exits.
    while (::ReadFile(readEnd.get(), buffer, sizeof buffer, &got, nullptr) && got > 0)
        collected.append(buffer, got);
    ::WaitForSingleObject(processHandle.get(), INFINITE);
    DWORD exitCode = 0;
    ::GetExitCodeProcess(processHandle.get(), &exitCode);
    // On the early -1 returns, *output is left untouched.
    if (output) *output = std::move(collected);
    return static_cast<int>(exitCode);
}

}  // namespace

TempFolder::TempFolder() {
    static std::atomic<int> counter{0};
    // Each try adds the process id and the next counter value, for example
    // "kestrune-test-4120-0\". Only ERROR_ALREADY_EXISTS moves on to the next number.
    for (;;) {
        path_ = systemTempFolder() + "kestrune-test-" + std::to_string(::GetCurrentProcessId()) +
                "-" + std::to_string(counter++) + "\\";
        if (::CreateDirectoryW(wide(path_).c_str(), nullptr)) return;
        if (::GetLastError() != ERROR_ALREADY_EXISTS) return;
    }
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // The error_code overload keeps the destructor from throwing.
    std::filesystem::remove_all(std::filesystem::path(wide(path_)), ignored);
}

std::string TempFolder::file(const std::string& name, const std::string& bytes) const {
    const std::string path = path_ + name;
    // Binary mode writes the bytes without newline translation. The temporary stream closes at the
    // end of the statement, so the file is complete before the path is returned.
    std::ofstream(std::filesystem::path(wide(path)), std::ios::binary) << bytes;
    return path;
}

std::string readWholeFile(const std::string& path) {
    std::ifstream in(std::filesystem::path(wide(path)), std::ios::binary);
    // A missing file yields an empty string.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool underWine() {
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    // Only Wine's ntdll exports this function.
    return ntdll && ::GetProcAddress(ntdll, "wine_get_version");
}

std::string unixPath(const std::string& windowsPath) {
    using ToUnix = char*(CDECL*)(const wchar_t*);
    const auto convert = reinterpret_cast<ToUnix>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    // Empty on Windows itself, where the export is absent, and also when the conversion fails.
    if (!convert) return {};
    char* converted = convert(wide(windowsPath).c_str());
    if (!converted) return {};
    std::string result = converted;
    ::HeapFree(::GetProcessHeap(), 0, converted);
    return result;
}

int runCommand(const std::string& commandLine, std::string* output) {
    return runProcess({}, commandLine, output);
}

std::string runOnHost(const std::string& shellCommand, int& exitCode) {
    // Wine starts a Linux program named by its Z: path as a process of its own.
    std::string output;
    exitCode = runProcess(L"Z:\\bin\\sh", "/bin/sh -c " + shellQuoted(shellCommand), &output);
    return output;
}

std::string shellQuoted(const std::string& text) {
    std::string quoted = "'";
    // Each quote closes the quoting, adds an escaped quote and reopens it: a'b becomes 'a'\''b'.
    for (const char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

std::string testProgramFolder() {
    wchar_t buffer[32768];
    const DWORD length = ::GetModuleFileNameW(nullptr, buffer, 32768);
    const std::string path = narrow(std::wstring_view(buffer, length));
    // With no backslash, npos + 1 wraps to 0 and the result is empty; C:\t\run.exe gives C:\t\.
    return path.substr(0, path.find_last_of('\\') + 1);
}

std::string fixturesFolder() {
    std::string folder = KESTRUNE_SOURCE_DIR "/tests/fixtures/";
    // A cross build names the Linux source tree, which Wine shows as Z:.
    if (folder.starts_with('/')) folder = "Z:" + folder;
    for (char& c : folder) c = c == '/' ? '\\' : c;
    return folder;
}

}  // namespace kestrune::test
