// On Windows a root of a test's store is a key; the user's right to change it
// is taken with a security descriptor that grants everyone reading only.

#include "support/StoreAccess.h"

#include <aclapi.h>
#include <sddl.h>
#include <windows.h>

#include <vector>

#include "platform/win32/WinText.h"

namespace kestrune::test {

namespace {

using platform::RootKey;
using platform::win32::wide;

// The key that holds a root's data in a store below HKEY_CURRENT_USER.
std::wstring rootKeyPath(const platform::RegistryStore& store, RootKey root) {
    const std::wstring base = wide(store.folder());
    switch (root) {
        case RootKey::ClassesRoot:
            return base + L"\\HKEY_LOCAL_MACHINE\\Software\\Classes";
        case RootKey::CurrentUser:
            return base + L"\\HKEY_CURRENT_USER";
        case RootKey::LocalMachine:
            return base + L"\\HKEY_LOCAL_MACHINE";
    }
    return base;
}

// Sets the key's access list.
bool setSecurity(const std::wstring& path, const wchar_t* descriptor) {
    HKEY key = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, READ_CONTROL, nullptr,
                          &key, nullptr) != ERROR_SUCCESS)
        return false;
    ::RegCloseKey(key);
    PSECURITY_DESCRIPTOR security = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(descriptor, SDDL_REVISION_1,
                                                                &security, nullptr))
        return false;
    BOOL present = FALSE, defaulted = FALSE;
    PACL list = nullptr;
    ::GetSecurityDescriptorDacl(security, &present, &list, &defaulted);
    std::wstring name = L"CURRENT_USER\\" + path;
    const DWORD status =
        ::SetNamedSecurityInfoW(name.data(), SE_REGISTRY_KEY,
                                DACL_SECURITY_INFORMATION | PROTECTED_DACL_SECURITY_INFORMATION,
                                nullptr, nullptr, list, nullptr);
    ::LocalFree(security);
    return status == ERROR_SUCCESS;
}

std::vector<std::wstring> subkeysOf(const std::wstring& path) {
    std::vector<std::wstring> names;
    HKEY key = nullptr;
    if (::RegOpenKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, KEY_ENUMERATE_SUB_KEYS, &key) !=
        ERROR_SUCCESS)
        return names;
    wchar_t name[256];
    for (DWORD index = 0;; ++index) {
        DWORD length = 256;
        if (::RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        names.emplace_back(name, length);
    }
    ::RegCloseKey(key);
    return names;
}

// The access list of the key and of every key below it. Windows hands an
// inherited list down by itself; Wine does not, so each key gets it here.
bool setSecurityOfTree(const std::wstring& path, const wchar_t* descriptor) {
    bool done = true;
    for (const std::wstring& name : subkeysOf(path))
        done = setSecurityOfTree(path + L"\\" + name, descriptor) && done;
    return setSecurity(path, descriptor) && done;
}

// Everyone may read, no one may change; the owner keeps the right to give
// the rights back.
constexpr wchar_t kReadOnly[] = L"D:P(A;OICI;KR;;;WD)";
constexpr wchar_t kEveryoneMayChange[] = L"D:P(A;OICI;KA;;;WD)";

}  // namespace

bool makeStoreReadOnly(platform::RegistryStore& store, RootKey root) {
    return setSecurityOfTree(rootKeyPath(store, root), kReadOnly) && !store.writable(root);
}

bool makeStoreWritable(platform::RegistryStore& store, RootKey root) {
    return setSecurityOfTree(rootKeyPath(store, root), kEveryoneMayChange) && store.writable(root);
}

std::string readOnlyStoreUnsupported() {
    static const std::string reason = [] {
        const std::wstring probe =
            L"Software\\KestruneTests\\access-probe-" + std::to_wstring(::GetCurrentProcessId());
        setSecurity(probe, kReadOnly);
        HKEY key = nullptr;
        const bool enforced = ::RegOpenKeyExW(HKEY_CURRENT_USER, probe.c_str(), 0, KEY_ALL_ACCESS,
                                              &key) != ERROR_SUCCESS;
        if (key) ::RegCloseKey(key);
        setSecurity(probe, kEveryoneMayChange);
        ::RegDeleteTreeW(HKEY_CURRENT_USER, probe.c_str());
        ::RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\KestruneTests");
        return enforced ? std::string()
                        : std::string(
                              "this system does not enforce registry access rights "
                              "(Wine ignores a key's security descriptor), so no key "
                              "can be made read-only for the user");
    }();
    return reason;
}

}  // namespace kestrune::test
