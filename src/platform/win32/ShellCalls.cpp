#include "platform/ShellCalls.h"

// windows.h (through WinText.h) first: shellapi.h builds on it.
#include "platform/win32/WinText.h"
// clang-format off
#include <shellapi.h>
#include <shlobj.h>
// clang-format on

namespace kestrune::platform {

void notifyAssociationsChanged() {
    ::SHChangeNotify(SHCNE_ASSOCCHANGED, SHCNF_IDLIST, nullptr, nullptr);
}

// Under UAC a standard user and an administrator who has not confirmed both
// run without the elevated token.
bool canRestartAsAdministrator() {
    HANDLE token = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    const bool known =
        ::GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size);
    ::CloseHandle(token);
    return known && !elevation.TokenIsElevated;
}

bool restartAsAdministrator(const std::string& executable) {
    const std::wstring file = win32::wide(executable);
    SHELLEXECUTEINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOASYNC;
    info.lpVerb = L"runas";
    info.lpFile = file.c_str();
    info.nShow = SW_SHOWNORMAL;
    return ::ShellExecuteExW(&info);
}

}  // namespace kestrune::platform
