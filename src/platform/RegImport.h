#pragma once

// Portable: a .reg file applied to a store, and a store's key read into the
// codec's tree, through RegistryStore's public functions only.

#include <memory>
#include <string>
#include <string_view>

#include "platform/RegText.h"
#include "platform/Registry.h"

namespace kestrune::platform {

// The key and everything below it as the store holds it now; nothing when the
// key is missing.
std::unique_ptr<reg::Key> copyStoreKey(const RegistryStore& store, RootKey root,
                                       const std::string& path);

// The root a .reg section names: HKEY_LOCAL_MACHINE or HKLM, and so on.
std::optional<RootKey> rootNamed(std::string_view name);

struct ImportResult {
    bool done = false;
    // Why not: "line: what" for a text that does not parse or names a root
    // the store does not keep (then nothing was changed), or the key the
    // store refused and its reason (the edits before it stay).
    std::string problem;
};

// Applies a .reg file as regedit imports it: sections create their keys,
// "[-Key]" deletes one with its subkeys, "name"=- deletes a value. The whole
// text is read before the first change.
ImportResult importRegText(RegistryStore& store, std::string_view bytes);

}  // namespace kestrune::platform
