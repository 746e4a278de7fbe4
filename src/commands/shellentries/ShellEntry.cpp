/*
 * Gives the names and words in which shell entries and their states are reported: fixed script
 * names for each kind and state, a person's words for each state, and an entry's location and
 * description chosen by its kind. CheckedEntry's two rules decide which checked entries a mend
 * would change: only stale entries or other copies, not hidden where the user cannot change the
 * machine's entry, and only with a found file to point them to.
 */
#include "commands/shellentries/ShellEntry.h"

#include "commands/links/Shortcuts.h"
#include "commands/shell/DbAssociation.h"
#include "commands/shell/FolderVerbs.h"
#include "core/services/Text.h"
#include "platform/Registry.h"

namespace kestrune {

namespace {

struct StateNames {
    EntryState state;
    const char* name;  // for scripts
    const char* text;  // for a person
};

// The script name and the person's text differ only for OtherCopy and Foreign.
constexpr StateNames kStateNames[] = {
    {EntryState::Right, "right", "right"},
    {EntryState::Absent, "absent", "absent"},
    {EntryState::Stale, "stale", "stale"},
    {EntryState::OtherCopy, "other_copy", "other copy"},
    {EntryState::Foreign, "foreign", "another program's"},
    {EntryState::Unreadable, "unreadable", "unreadable"},
};

// A state missing from the table falls back to the first row, so it reads as "right".
const StateNames& namesOf(EntryState state) {
    for (const StateNames& names : kStateNames)
        if (names.state == state) return names;
    return kStateNames[0];
}

QString scopeWords(ClassesScope scope) {
    return scope == ClassesScope::Machine ? QStringLiteral("every user")
                                          : QStringLiteral("this user");
}

}  // namespace

// A value outside the enumeration returns the empty string.
const char* kindName(EntryKind kind) {
    switch (kind) {
        case EntryKind::Verb:
            return "verb";
        case EntryKind::Association:
            return "association";
        case EntryKind::DesktopLink:
            return "desktop_link";
        case EntryKind::QuickLaunchLink:
            return "quick_launch_link";
        case EntryKind::Group:
            return "group";
        case EntryKind::GroupLink:
            return "group_link";
    }
    return "";
}

const char* stateName(EntryState state) {
    return namesOf(state).name;
}

QString stateText(EntryState state) {
    return QString::fromLatin1(namesOf(state).text);
}

// A Verb needs `verb` set, since its key path comes from the FolderVerb; both registry kinds name
// a key below the scope's classes root. Links and groups report the path stored in `file`.
QString ShellEntry::where() const {
    switch (kind) {
        case EntryKind::Verb:
            return toQt(platform::fullKeyName(classesRoot(scope), classesKey(verbKeyPath(*verb))));
        case EntryKind::Association:
            return toQt(platform::fullKeyName(classesRoot(scope), classesKey(kDbExtensionKey)));
        case EntryKind::DesktopLink:
        case EntryKind::QuickLaunchLink:
        case EntryKind::Group:
        case EntryKind::GroupLink:
            return toQt(file);
    }
    return {};
}

// Registry entries add whose classes hold them, in words; links and groups add their names, and a
// group link also its group's.
QString ShellEntry::what() const {
    switch (kind) {
        case EntryKind::Verb:
            return QStringLiteral("Folder verb %1, %2").arg(name, scopeWords(scope));
        case EntryKind::Association:
            return QStringLiteral(".DB association, %1").arg(scopeWords(scope));
        case EntryKind::DesktopLink:
            return QStringLiteral("Desktop shortcut %1").arg(name);
        case EntryKind::QuickLaunchLink:
            return QStringLiteral("Quick Launch shortcut %1").arg(name);
        case EntryKind::Group:
            return QStringLiteral("Program group %1").arg(name);
        case EntryKind::GroupLink:
            return QStringLiteral("Shortcut %1 in program group %2").arg(name, groupName);
    }
    return {};
}

// Right, Absent, Foreign and Unreadable entries never need mending. A stale machine entry that the
// user's entry hides, and whose mend would go to the user's classes, is skipped; the same entry
// with mendScope Machine still needs mending.
bool CheckedEntry::needsMending() const {
    if (state != EntryState::Stale && state != EntryState::OtherCopy) return false;
    // The user's own entry is what this user's shell uses; a machine entry
    // the user may not change is left to an administrator.
    return !(hiddenByUserEntry && entry.scope == ClassesScope::Machine &&
             mendScope == ClassesScope::User);
}

// When the program was not found, shouldName is empty and nothing is mendable, even if it needs
// mending.
bool CheckedEntry::mendable() const {
    return needsMending() && shouldName.has_value();
}

}  // namespace kestrune
