/*
 * Maps a classes scope to its registry root and key. It picks the scope to write by testing each
 * key under the machine's classes, and words the History line that names the scope.
 */
#include "commands/shell/ClassesHives.h"

namespace kestrune {

using platform::RootKey;

RootKey classesRoot(ClassesScope scope) {
    return scope == ClassesScope::Machine ? RootKey::LocalMachine : RootKey::CurrentUser;
}

std::string classesKey(const std::string& key) {
    return "Software\\Classes\\" + key;
}

ClassesScope scopeForWriting(const platform::RegistryStore& store,
                             std::initializer_list<std::string> keys) {
    // One key the user may not change sends every key to the user's classes, so the entries are
    // never split across the two.
    for (const std::string& key : keys)
        if (!store.mayChange(RootKey::LocalMachine, classesKey(key))) return ClassesScope::User;
    return ClassesScope::Machine;
}

// Short enough for the History list at the window's width.
QString writtenToLine(ClassesScope scope) {
    return scope == ClassesScope::Machine
               ? QStringLiteral("For every user: written to HKEY_LOCAL_MACHINE\\Software\\Classes.")
               : QStringLiteral(
                     "For this user only: written to HKEY_CURRENT_USER\\Software\\Classes.");
}

}  // namespace kestrune
