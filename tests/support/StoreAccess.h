#pragma once

// How a test takes the user's right to change one root of a registry store
// and gives it back. Each back end implements these (support/posix/, ...),
// so the tests that need a store the user may not write stay portable.

#include <string>

#include "platform/Registry.h"

namespace kestrune::test {

// The root's data exists afterwards (created empty where needed) and may not
// be written; true when that holds.
bool makeStoreReadOnly(platform::RegistryStore& store, platform::RootKey root);

// Gives the right back; true when the root is writable again.
bool makeStoreWritable(platform::RegistryStore& store, platform::RootKey root);

// The root's data as regedit exports it, keys named from the root
// ("[HKEY_LOCAL_MACHINE\\Software]"; HKEY_CLASSES_ROOT is part of
// HKEY_LOCAL_MACHINE): on POSIX the bytes of the hive file, on Windows the
// text of what reg.exe exports from the keys the test's roots are mapped onto.
std::string exportedRoot(platform::RegistryStore& store, platform::RootKey root);

// Why this system cannot take that right at all; empty where it can. A test
// that needs a read-only store skips, with this reason, where it cannot.
std::string readOnlyStoreUnsupported();

// Why a read-only store of this system still lets the user delete its keys;
// empty where it refuses that too.
std::string readOnlyKeysDeletable();

}  // namespace kestrune::test
