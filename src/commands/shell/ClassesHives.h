#pragma once

#include <QString>
#include <array>
#include <initializer_list>
#include <string>

#include "platform/Registry.h"

namespace kestrune {

// The shell's classes are kept twice: for every user of the machine
// (HKEY_LOCAL_MACHINE\Software\Classes) and for one user alone
// (HKEY_CURRENT_USER\Software\Classes), which Windows merges over the
// machine's into HKEY_CLASSES_ROOT for that user.
enum class ClassesScope { Machine, User };

platform::RootKey classesRoot(ClassesScope scope);
// The key below the scope's root: "Software\Classes\" + key.
std::string classesKey(const std::string& key);

// Where new entries go: the machine's classes when the user may change every
// one of `keys` there, else the user's own.
ClassesScope scopeForWriting(const platform::RegistryStore& store,
                             std::initializer_list<std::string> keys);

// The History line that says where the entries were written.
QString writtenToLine(ClassesScope scope);

// The order in which entries are removed from both: the user's first, so
// that a refusal of the machine's still leaves the user's gone.
inline constexpr std::array<ClassesScope, 2> kBothScopes{ClassesScope::User, ClassesScope::Machine};

}  // namespace kestrune
