#include "platform/SystemInfo.h"

#include <array>
#include <optional>
#include <utility>

#include "platform/win32/WinText.h"

namespace kestrune::platform {

namespace {

constexpr const char* kUnknown = "(Unknown)";

// The version as the kernel tells it: GetVersionEx answers what the
// program's manifest claims, not what the system is.
OSVERSIONINFOW systemVersion() {
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    using RtlGetVersion = LONG(WINAPI*)(OSVERSIONINFOW*);
    const HMODULE ntdll = ::GetModuleHandleW(L"ntdll.dll");
    const auto query = ntdll ? reinterpret_cast<RtlGetVersion>(reinterpret_cast<void*>(
                                   ::GetProcAddress(ntdll, "RtlGetVersion")))
                             : nullptr;
    if (!query || query(&version) != 0) version.dwPlatformId = ~DWORD{0};  // unknown
    return version;
}

std::string platformName(DWORD platformId) {
    switch (platformId) {
        case VER_PLATFORM_WIN32_WINDOWS:
            return "Windows 95";
        case VER_PLATFORM_WIN32_NT:
            return "Windows NT";
        case VER_PLATFORM_WIN32s:
            return "Win32s";
        default:
            return kUnknown;
    }
}

// A text value of the system's own registry view (not the copy 32-bit
// programs see); nothing when it cannot be read.
std::optional<std::string> machineText(const wchar_t* path, const wchar_t* name) {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, path, 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &key) !=
        ERROR_SUCCESS)
        return std::nullopt;
    std::optional<std::string> text;
    DWORD size = 0;
    if (::RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, nullptr, &size) ==
        ERROR_SUCCESS) {
        std::wstring buffer(size / sizeof(wchar_t) + 1, L'\0');
        size = static_cast<DWORD>(buffer.size() * sizeof(wchar_t));
        if (::RegGetValueW(key, nullptr, name, RRF_RT_REG_SZ, nullptr, buffer.data(), &size) ==
            ERROR_SUCCESS)
            text = win32::narrowUpToNul(buffer.data(), buffer.size());
    }
    ::RegCloseKey(key);
    return text;
}

// The NT family keeps the registration below "Windows NT", the 95 family
// below "Windows".
std::string registration(DWORD platformId, const wchar_t* name) {
    const wchar_t* key = platformId == VER_PLATFORM_WIN32_NT
                             ? L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion"
                             : L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
    return machineText(key, name).value_or(kUnknown);
}

std::string processorTypeName(DWORD type) {
    static constexpr std::array<std::pair<DWORD, const char*>, 7> kNames = {{
        {386, "Intel 386"},
        {486, "Intel 486"},
        {586, "Intel Pentium"},
        {2000, "Mips R2000"},
        {3000, "Mips R3000"},
        {4000, "Mips R4000"},
        {21064, "Alpha 21064"},
    }};
    for (const auto& [number, name] : kNames) {
        if (number == type) return name;
    }
    return std::to_string(type);
}

}  // namespace

std::string systemName() {
    return machineText(L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion", L"ProductName")
        .value_or("Windows");
}

SystemInfo SystemInfo::current() {
    const OSVERSIONINFOW version = systemVersion();
    SystemInfo info;
    info.platform = platformName(version.dwPlatformId);
    if (info.platform == kUnknown) info.platform = systemName();
    info.versionWin =
        std::to_string(version.dwMajorVersion) + "." + std::to_string(version.dwMinorVersion);
    info.buildNumber = version.dwBuildNumber & 0xFFFFu;
    info.registeredCompany = registration(version.dwPlatformId, L"RegisteredOrganization");
    info.registeredOwner = registration(version.dwPlatformId, L"RegisteredOwner");
    SYSTEM_INFO processor{};
    ::GetSystemInfo(&processor);
    info.processorType = processorTypeName(processor.dwProcessorType);
    MEMORYSTATUSEX memory{};
    memory.dwLength = sizeof memory;
    if (::GlobalMemoryStatusEx(&memory)) info.memPhysTotal = memory.ullTotalPhys / 1024;
    return info;
}

}  // namespace kestrune::platform
