#pragma once

#include <QString>
#include <optional>
#include <string>

#include "commands/shell/ClassesHives.h"
#include "core/inventory/SuiteCatalogue.h"

namespace kestrune {

struct FolderVerb;
struct LinkRow;

// What kind of shell entry Kestrune's commands make.
enum class EntryKind { Verb, Association, DesktopLink, QuickLaunchLink, Group, GroupLink };

// What the check finds of one entry.
enum class EntryState {
    Right,      // names the file found, as the add command writes it
    Absent,     // not there
    Stale,      // names a file that does not exist
    OtherCopy,  // names an existing file that is not the one found
    Foreign,    // another program's: reported, never changed
    Unreadable  // cannot be read or parsed
};

// The names scripts read: "verb", "desktop_link", ... and "right", "other_copy", ...
const char* kindName(EntryKind kind);
const char* stateName(EntryState state);
// The state in words for the window: "right", "other copy", ...
QString stateText(EntryState state);

// One entry as Kestrune's add commands make it, and where it is looked for.
struct ShellEntry {
    EntryKind kind = EntryKind::Verb;
    ProgramId program = ProgramId::Orbisk;
    // The verb's key name, ".db", the link file's name or the group's name.
    QString name;
    // Verbs and the association: whose classes hold it.
    ClassesScope scope = ClassesScope::Machine;
    const FolderVerb* verb = nullptr;  // Verb
    const LinkRow* link = nullptr;     // the links
    // Links: the link file; Group: its folder (bytes, as on disk).
    std::string file;
    QString groupName;  // Group and GroupLink

    bool inRegistry() const { return kind == EntryKind::Verb || kind == EntryKind::Association; }
    // Where it is: the key's full name, or the file or folder.
    QString where() const;
    // What it is, for a person: "Folder verb Import in ORBISK, every user".
    QString what() const;
};

// One entry with what the check found.
struct CheckedEntry {
    ShellEntry entry;
    EntryState state = EntryState::Absent;
    // The file it names now, as written in it (bytes); nothing when it names none.
    std::optional<std::string> names;
    // The file it should name: the one the inventory found; nothing when the
    // program was not found.
    std::optional<std::string> shouldName;
    // Why it is in its state, where that needs saying.
    QString reason;
    // A machine entry that the user's own entry of the same name hides from
    // this user, the user's being right or another program's.
    bool hiddenByUserEntry = false;
    // Where a mend writes it: a machine entry the user may not change goes
    // to the user's classes, as the add commands write it.
    ClassesScope mendScope = ClassesScope::Machine;

    // Stale or another copy, and not hidden by the user's own entry where
    // the user may not change the machine's.
    bool needsMending() const;
    // Needs mending, and there is a file to mend it to.
    bool mendable() const;
};

}  // namespace kestrune
