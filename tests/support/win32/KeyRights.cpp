#include "support/win32/KeyRights.h"

#include <sddl.h>

#include <vector>

namespace kestrune::test {

namespace {

std::vector<std::wstring> subkeysOf(HKEY key) {
    std::vector<std::wstring> names;
    wchar_t name[256];
    for (DWORD index = 0;; ++index) {
        DWORD length = 256;
        if (::RegEnumKeyExW(key, index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        names.emplace_back(name, length);
    }
    return names;
}

// Set on the opened key itself: Wine applies a list set this way, but not
// one set by name (SetNamedSecurityInfo).
bool setRights(HKEY key, KeyRights rights) {
    const wchar_t* list = rights == KeyRights::ReadOnly ? L"D:P(A;OICI;KR;;;WD)"   // read
                                                        : L"D:P(A;OICI;KA;;;WD)";  // all
    PSECURITY_DESCRIPTOR security = nullptr;
    if (!::ConvertStringSecurityDescriptorToSecurityDescriptorW(list, SDDL_REVISION_1, &security,
                                                                nullptr))
        return false;
    const LSTATUS status = ::RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, security);
    ::LocalFree(security);
    return status == ERROR_SUCCESS;
}

}  // namespace

// Windows hands an inherited list down by itself; Wine does not, so each
// key gets it here. Rights are taken from a key after the keys below it and
// given back before them, so that the keys below stay reachable.
bool setRightsOfTree(HKEY base, const std::wstring& path, KeyRights rights) {
    HKEY key = nullptr;
    if (::RegOpenKeyExW(base, path.c_str(), 0, READ_CONTROL | WRITE_DAC | KEY_ENUMERATE_SUB_KEYS,
                        &key) != ERROR_SUCCESS)
        return false;
    const bool taking = rights == KeyRights::ReadOnly;
    bool done = taking || setRights(key, rights);
    for (const std::wstring& name : subkeysOf(key))
        done = setRightsOfTree(key, name, rights) && done;
    if (taking) done = setRights(key, rights) && done;
    ::RegCloseKey(key);
    return done;
}

}  // namespace kestrune::test
