#pragma once

// Access rights of registry keys, for the tests that need a store the user
// may not change.

#include <windows.h>

#include <string>

namespace kestrune::test {

enum class KeyRights {
    ReadOnly,  // everyone may read, no one may change
    Full,      // everyone may do everything
};

// Gives the key `path` below `base` and every key below it those rights;
// true when every key took them. The owner keeps the right to give rights
// back either way.
bool setRightsOfTree(HKEY base, const std::wstring& path, KeyRights rights);

}  // namespace kestrune::test
