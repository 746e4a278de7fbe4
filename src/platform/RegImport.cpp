/*
 * Connects the .reg codec to a RegistryStore. copyStoreKey walks the store recursively into a
 * reg::Key tree. importRegText parses the whole text with parseRegEdits, checks every section's
 * root, and only then replays the edits against the store in order. The replay keeps the root and
 * path of the last section so that value edits land under it. It stops at the first refusal,
 * leaving earlier edits applied.
 */
#include "platform/RegImport.h"

#include <array>

#include "platform/AsciiCase.h"
#include "platform/KeyPath.h"

namespace kestrune::platform {

namespace {

// A short spelling of a root, accepted besides its full name.
struct RootName {
    const char* shortName;
    RootKey root;
};

constexpr std::array<RootName, 3> kRootNames{{
    {"HKLM", RootKey::LocalMachine},
    {"HKCU", RootKey::CurrentUser},
    {"HKCR", RootKey::ClassesRoot},
}};

// Copies values first, then each subkey recursively. A value that vanishes between listing and
// reading is skipped. Subkey paths are joined with a backslash, with none in front at the top.
void copyInto(const RegistryStore& store, RootKey root, const std::string& path, reg::Key& into) {
    for (const auto& name : store.valueNames(root, path))
        if (auto value = store.value(root, path, name)) into.setValue(name, *value);
    for (const auto& subkey : store.subkeyNames(root, path))
        copyInto(store, root, path.empty() ? subkey : path + '\\' + subkey,
                 into.ensureSubkey(subkey));
}

// Builds "line: full key name: what was refused" and adds the store's last refusal reason in
// parentheses when there is one.
std::string refusalOf(const RegistryStore& store, RootKey root, const std::string& path,
                      std::size_t line, const char* what) {
    std::string problem =
        std::to_string(line) + ": " + fullKeyName(root, path) + ": " + what + " was refused";
    if (!store.lastRefusal().empty()) problem += " (" + store.lastRefusal() + ")";
    return problem;
}

}  // namespace

std::unique_ptr<reg::Key> copyStoreKey(const RegistryStore& store, RootKey root,
                                       const std::string& path) {
    // The tree's top key takes the path's last part as its name; a path with no parts gives an
    // unnamed key.
    if (!store.keyExists(root, path)) return nullptr;
    const auto parts = splitKeyPath(path);
    auto key = std::make_unique<reg::Key>(parts.empty() ? std::string() : parts.back());
    copyInto(store, root, path, *key);
    return key;
}

// Either spelling matches, ignoring ASCII case, so "hklm" and "HKEY_Local_Machine" both give
// LocalMachine.
std::optional<RootKey> rootNamed(std::string_view name) {
    for (const RootName& each : kRootNames)
        if (equalsIgnoringAsciiCase(name, each.shortName) ||
            equalsIgnoringAsciiCase(name, rootKeyName(each.root)))
            return each.root;
    return std::nullopt;
}

ImportResult importRegText(RegistryStore& store, std::string_view bytes) {
    reg::EditsResult read = reg::parseRegEdits(bytes);
    // All roots are checked before the first change, so a bad root leaves the store untouched.
    if (read.problem) return {false, *read.problem};
    for (const reg::RegEdit& edit : read.edits)
        if ((edit.kind == reg::RegEdit::Kind::OpenKey ||
             edit.kind == reg::RegEdit::Kind::DeleteKey) &&
            !rootNamed(edit.root))
            return {false, std::to_string(edit.line) + ": unknown root key '" + edit.root + "'"};
    // Value edits only ever follow an OpenKey, because the parser skips values under "[-Key]" and
    // refuses them before any key. This starting root is therefore replaced before it is used.
    RootKey root = RootKey::CurrentUser;
    std::string path;
    for (const reg::RegEdit& edit : read.edits) {
        switch (edit.kind) {
            case reg::RegEdit::Kind::OpenKey:
                root = *rootNamed(edit.root);
                path = joinKeyPath(edit.path);
                if (!store.createKey(root, path))
                    return {false, refusalOf(store, root, path, edit.line, "creating the key")};
                break;
            case reg::RegEdit::Kind::DeleteKey:
                root = *rootNamed(edit.root);
                path = joinKeyPath(edit.path);
                // A key that is already missing counts as deleted; only a denial stops the import.
                if (store.deleteKey(root, path) == DeleteOutcome::Denied)
                    return {false, refusalOf(store, root, path, edit.line, "deleting the key")};
                break;
            case reg::RegEdit::Kind::SetValue:
                if (!store.setValue(root, path, edit.name, edit.value))
                    return {false, refusalOf(store, root, path, edit.line, "setting a value")};
                break;
            case reg::RegEdit::Kind::DeleteValue:
                // A value that is not there is deleted already.
                if (store.value(root, path, edit.name) && !store.deleteValue(root, path, edit.name))
                    return {false, refusalOf(store, root, path, edit.line, "deleting a value")};
                break;
        }
    }
    return {true, {}};
}

}  // namespace kestrune::platform
