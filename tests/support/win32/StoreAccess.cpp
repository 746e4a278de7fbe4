// On Windows a root of a store is a key: the system's root, which each test
// has mapped onto a key of its own (TestSandbox), or a test store's key below
// HKEY_CURRENT_USER. The user's right to change it is taken with an access
// list that grants everyone reading only.

#include "support/StoreAccess.h"

#include <windows.h>

#include <utility>

#include "platform/win32/WinText.h"
#include "support/BackEndFixtures.h"
#include "support/StoreText.h"
#include "support/win32/KeyRights.h"
#include "support/win32/TestSandbox.h"
#include "support/win32/WindowsHost.h"

namespace kestrune::test {

namespace {

using platform::RootKey;

// The key whose rights tell those of its root.
constexpr char kProbeKey[] = "Software";

HKEY systemRoot(RootKey root) {
    switch (root) {
        case RootKey::ClassesRoot:
            return HKEY_CLASSES_ROOT;
        case RootKey::CurrentUser:
            return HKEY_CURRENT_USER;
        case RootKey::LocalMachine:
            return HKEY_LOCAL_MACHINE;
    }
    return nullptr;
}

// The key that holds a root's data, as the store places it.
std::pair<HKEY, std::wstring> rootKeyOf(const platform::RegistryStore& store, RootKey root) {
    if (store.folder().empty()) return {systemRoot(root), L""};
    const std::wstring base = platform::win32::wide(store.folder());
    switch (root) {
        case RootKey::ClassesRoot:
            return {HKEY_CURRENT_USER, base + L"\\HKEY_LOCAL_MACHINE\\Software\\Classes"};
        case RootKey::CurrentUser:
            return {HKEY_CURRENT_USER, base + L"\\HKEY_CURRENT_USER"};
        case RootKey::LocalMachine:
            return {HKEY_CURRENT_USER, base + L"\\HKEY_LOCAL_MACHINE"};
    }
    return {HKEY_CURRENT_USER, base};
}

// The rights of a root; the system's own roots only where the test has them
// mapped onto keys of its own.
bool setRootRights(platform::RegistryStore& store, RootKey root, KeyRights rights) {
    if (store.folder().empty() && !TestSandbox::active()) return false;
    const auto [base, path] = rootKeyOf(store, root);
    return setRightsOfTree(base, path, rights);
}

// Whether a key below the root opens for every change. A root itself always
// opens: the system hands back its own handle for it without asking.
bool changesAllowed(const platform::RegistryStore& store, RootKey root) {
    return store.opensForFullAccess(root, kProbeKey);
}

}  // namespace

bool makeStoreReadOnly(platform::RegistryStore& store, RootKey root) {
    store.createKey(root, kProbeKey);
    return setRootRights(store, root, KeyRights::ReadOnly) && !changesAllowed(store, root);
}

bool makeStoreWritable(platform::RegistryStore& store, RootKey root) {
    return setRootRights(store, root, KeyRights::Full) && changesAllowed(store, root);
}

std::string exportedRoot(platform::RegistryStore& store, RootKey root) {
    if (!store.folder().empty() || !TestSandbox::active()) return {};
    const std::string name =
        root == RootKey::CurrentUser ? "HKEY_CURRENT_USER" : "HKEY_LOCAL_MACHINE";
    const std::string key = TestSandbox::registryKey() + "\\" + name;
    const TempTree folder;
    const std::string file = folder.root() + "export.reg";
    if (runCommand("reg.exe export " + windowsQuoted(key) + " " + windowsQuoted(file) + " /y") != 0)
        return {};
    std::string text = storeText(readWholeFile(file));
    for (std::size_t at = 0; (at = text.find("[" + key, at)) != std::string::npos;)
        text.replace(at + 1, key.size(), name);
    return text;
}

namespace {

// What a read-only root of a probe store below the test's key refuses.
struct Refusals {
    bool changes = false;
    bool deletion = false;
};

Refusals probeRefusals() {
    platform::RegistryStore probe("Software\\KestruneTests\\access-probe-" +
                                  std::to_string(::GetCurrentProcessId()));
    probe.createKey(RootKey::CurrentUser, "Software\\Kept");
    Refusals refused;
    refused.changes = makeStoreReadOnly(probe, RootKey::CurrentUser);
    refused.deletion = refused.changes && probe.deleteKey(RootKey::CurrentUser, "Software\\Kept") ==
                                              platform::DeleteOutcome::Denied;
    makeStoreWritable(probe, RootKey::CurrentUser);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, platform::win32::wide(probe.folder()).c_str());
    ::RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\KestruneTests");
    return refused;
}

const Refusals& refusals() {
    static const Refusals probed = probeRefusals();
    return probed;
}

}  // namespace

std::string readOnlyStoreUnsupported() {
    return refusals().changes ? std::string()
                              : "this system does not enforce a key's access rights, so no key "
                                "can be made read-only for the user";
}

// Wine refuses what a key's access list refuses, except deleting the key.
std::string readOnlyKeysDeletable() {
    return refusals().deletion ? std::string()
                               : "this system lets the user delete a key whose access rights "
                                 "make it read-only (Wine does)";
}

}  // namespace kestrune::test
