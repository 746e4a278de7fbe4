/*
 * Plans and performs the mending of checked shell entries. planMend turns each entry with a file
 * to name into a MendAction, dropping groups and repeated writes, and keeps a quoting failure as
 * the action's failure before anything is written. mendShellEntries then has a Mender save a
 * backup into a new timestamped folder, and writes the actions only if that backup was fully
 * saved. The backup holds a .reg file of what the registry writes replace, a copy and list of each
 * rewritten link, and an undo note. A failed backup stops every write, while a failed write marks
 * only its own action.
 */
#include "commands/shellentries/ShellEntryMend.h"

#include <algorithm>

#include "commands/links/ShellLink.h"
#include "commands/links/Shortcuts.h"
#include "commands/shell/DbAssociation.h"
#include "commands/shell/FolderVerbs.h"
#include "core/services/Services.h"
#include "core/services/Text.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/RegImport.h"
#include "platform/Registry.h"
#include "platform/ShellCalls.h"

namespace kestrune {

namespace {

using platform::RootKey;

// Names of the files inside each backup folder; kUndoText names the first two, so they must stay
// in step.
constexpr const char* kRegistryBackup = "registry.reg";
constexpr const char* kLinkList = "links.txt";
constexpr const char* kUndoNote = "how-to-undo.txt";

std::string fullKey(ClassesScope scope, const std::string& key) {
    return platform::fullKeyName(classesRoot(scope), classesKey(key));
}

// Adds a note only for a registry entry mended in other classes than it was found in; links and
// same-scope entries get nothing.
QString whereWritten(const CheckedEntry& entry) {
    if (entry.entry.inRegistry() && entry.mendScope != entry.entry.scope)
        return QStringLiteral(" (for this user only: the machine's classes may not be changed)");
    return {};
}

// Needs shouldName to be set, which planMend checks before calling it. An exception thrown while
// building the command text reaches planMend, which keeps it as the action's failure.
QString plannedWrite(const CheckedEntry& checked) {
    const ShellEntry& entry = checked.entry;
    const std::string& file = *checked.shouldName;
    switch (entry.kind) {
        case EntryKind::Verb:
            return toQt(fullKey(checked.mendScope, verbKeyPath(*entry.verb) + "\\Command")) +
                   QStringLiteral(" = ") + pathToQt(folderVerbCommandText(file, *entry.verb)) +
                   whereWritten(checked);
        case EntryKind::Association:
            // The literal %1 is the shell's placeholder for the file being opened, written after
            // the quoted program.
            return toQt(fullKey(checked.mendScope, kDbOpenCommandKey)) + QStringLiteral(" = ") +
                   pathToQt(quotedProgram(file) + " \"%1\"") + whereWritten(checked);
        case EntryKind::DesktopLink:
        case EntryKind::QuickLaunchLink:
        case EntryKind::GroupLink:
            return pathToQt(entry.file) + QStringLiteral(" -> ") + pathToQt(file);
        case EntryKind::Group:
            break;
    }
    return {};
}

// Sets, in the backup, what `name` of the store's `key` holds now: its value,
// or its deletion.
void keepValue(platform::reg::RegTextWriter& backup, const platform::RegistryStore& store,
               RootKey root, const std::string& key, const std::string& name) {
    // A missing value is saved as a deletion, so importing the backup removes a value the mend
    // added.
    if (const auto value = store.value(root, key, name))
        backup.setValue(name, *value);
    else
        backup.deleteValue(name);
}

// What a verb's writes replace: EditFlags of its key and its command.
void keepVerb(platform::reg::RegTextWriter& backup, const platform::RegistryStore& store,
              ClassesScope scope, const FolderVerb& verb) {
    const RootKey root = classesRoot(scope);
    const std::string key = classesKey(verbKeyPath(verb));
    const std::string command = key + "\\Command";
    // A missing verb key is backed up as a deletion of the whole key; a missing Command subkey
    // only as the deletion of that subkey, after EditFlags is kept.
    if (!store.keyExists(root, key)) return backup.deleteKey(platform::fullKeyName(root, key));
    backup.openKey(platform::fullKeyName(root, key));
    keepValue(backup, store, root, key, "EditFlags");
    if (!store.keyExists(root, command))
        return backup.deleteKey(platform::fullKeyName(root, command));
    backup.openKey(platform::fullKeyName(root, command));
    // The empty name is the key's default value, which holds the command text.
    keepValue(backup, store, root, command, "");
}

// What the association's writes replace: the class ".db" names, and the
// class, which is written afresh.
void keepAssociation(platform::reg::RegTextWriter& backup, const platform::RegistryStore& store,
                     ClassesScope scope) {
    const RootKey root = classesRoot(scope);
    const std::string extension = classesKey(kDbExtensionKey);
    if (!store.keyExists(root, extension)) {
        backup.deleteKey(platform::fullKeyName(root, extension));
    } else {
        backup.openKey(platform::fullKeyName(root, extension));
        keepValue(backup, store, root, extension, "");
    }
    const std::string classKey = classesKey(DbFileClass);
    // The class key is deleted first in the backup, then rebuilt from its current tree when it
    // exists, so an import removes what the mend added under it and restores every value it had.
    backup.deleteKey(platform::fullKeyName(root, classKey));
    if (const auto held = platform::copyStoreKey(store, root, classKey))
        backup.tree(platform::fullKeyName(root, classKey), *held);
}

// The format sorts by time and holds no colons, which Windows file names cannot contain.
std::string backupFolderName(const QDateTime& now) {
    return now.toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")).toStdString();
}

// A new folder for this mend: another mend in the same second gets "-2", ...
std::optional<std::string> makeBackupFolder(const std::string& parent, const QDateTime& now,
                                            std::string& error) {
    if (parent.empty()) {
        error = "there is no folder for the user's application data";
        return std::nullopt;
    }
    if (!platform::makeFolders(parent)) {
        error = "the folder " + parent + " could not be made";
        return std::nullopt;
    }
    const std::string base = platform::joinPath(parent, backupFolderName(now));
    // Tries the bare name, then "-2" through "-99". An existing folder moves on to the next name;
    // any other failure stops at once and names the folder.
    for (int attempt = 1; attempt < 100; ++attempt) {
        const std::string folder = attempt == 1 ? base : base + "-" + std::to_string(attempt);
        switch (platform::createFolder(folder, error)) {
            case platform::FolderCreation::Created:
                return folder;
            case platform::FolderCreation::Existing:
                continue;
            case platform::FolderCreation::Failed:
                error = folder + ": " + error;
                return std::nullopt;
        }
    }
    error = "too many mends in one second";
    return std::nullopt;
}

constexpr const char* kUndoText =
    "This folder keeps what a mend of Kestrune's shell entries replaced.\n"
    "\n"
    "To put it back:\n"
    "- registry.reg holds every value and key the mend changed, as they were.\n"
    "  On Windows, open it (regedit imports it), or run: reg import registry.reg\n"
    "  Elsewhere, run: kestrune-reg import registry.reg\n"
    "- links.txt lists each shortcut file the mend rewrote: the copy kept here,\n"
    "  a tab, and where it was. Copy each back to its place.\n";

// Works on the report it is given. saveBackup must be called first, and write only if it returned
// true; write then sets done or failure on each writable action.
class Mender {
  public:
    Mender(Services& services, MendReport& report)
        : services_(services), store_(services.registry()), report_(report) {}

    bool saveBackup(const QDateTime& now) {
        std::string error;
        const auto folder = makeBackupFolder(services_.paths().mendBackupFolder, now, error);
        if (!folder) return failBackup(error);
        platform::reg::RegTextWriter registry;
        std::string links;
        // Numbers each link copy so that links with the same file name in different folders do not
        // overwrite each other. It is incremented only for links, because the `&&` skips the
        // increment for registry entries.
        int copies = 0;
        for (const MendAction& action : report_.actions) {
            // Actions refused at planning are never written, so nothing of theirs is backed up.
            if (!action.writable()) continue;
            const ShellEntry& entry = action.entry.entry;
            if (entry.kind == EntryKind::Verb)
                keepVerb(registry, store_, action.entry.mendScope, *entry.verb);
            if (entry.kind == EntryKind::Association)
                keepAssociation(registry, store_, action.entry.mendScope);
            // A link that cannot be read or copied stops the backup, and with it every write.
            if (!entry.inRegistry() && !keepLink(*folder, entry.file, ++copies, links, error))
                return failBackup(error);
        }
        // The three files are written in order and the first failure stops the rest; the folder
        // already made is not removed, but no entry is written.
        const bool saved =
            platform::replaceFileAtomically(platform::joinPath(*folder, kRegistryBackup),
                                            registry.bytes(), error) &&
            platform::replaceFileAtomically(platform::joinPath(*folder, kLinkList), links, error) &&
            platform::replaceFileAtomically(platform::joinPath(*folder, kUndoNote), kUndoText,
                                            error);
        if (!saved) return failBackup(error);
        // Set only after every file is saved, so an empty backupFolder also means nothing was
        // written.
        report_.backupFolder = pathToQt(*folder);
        return true;
    }

    void write() {
        bool registryChanged = false;
        // Each action is tried on its own: an exception marks that action's failure and the loop
        // goes on.
        for (MendAction& action : report_.actions) {
            if (!action.writable()) continue;
            try {
                writeEntry(action.entry);
                action.done = true;
                // Only a registry write that succeeded asks for the notice.
                registryChanged = registryChanged || action.entry.entry.inRegistry();
            } catch (const std::exception& error) {
                action.failure = QString::fromStdString(error.what());
            }
        }
        // One notice after all writes rather than one per entry.
        if (registryChanged) platform::notifyAssociationsChanged();
    }

  private:
    // Always returns false, so callers can return its result directly.
    bool failBackup(const std::string& error) {
        report_.backupProblem =
            QStringLiteral(
                "The backup of what the mend would replace could not be saved, so "
                "nothing was changed: %1.")
                .arg(pathToQt(error));
        return false;
    }

    static bool keepLink(const std::string& folder, const std::string& file, int number,
                         std::string& list, std::string& error) {
        const auto bytes = platform::readRegularFile(file);
        if (!bytes) {
            error = file + " could not be read";
            return false;
        }
        // When the path has no separator, find_last_of gives npos and npos + 1 wraps to 0, so the
        // whole name is kept; the third link copy of "C:\Desk\App.lnk" becomes "3-App.lnk".
        const std::string copy =
            std::to_string(number) + "-" + file.substr(file.find_last_of("\\/") + 1);
        if (!platform::replaceFileAtomically(platform::joinPath(folder, copy), *bytes, error))
            return false;
        // One line per link, copy name and original path split by a tab, as kUndoText tells the
        // reader.
        list += copy + "\t" + file + "\n";
        return true;
    }

    void writeEntry(const CheckedEntry& checked) {
        const ShellEntry& entry = checked.entry;
        const std::string& file = *checked.shouldName;
        switch (entry.kind) {
            case EntryKind::Verb:
                return writeVerbEntries(store_, checked.mendScope, *entry.verb, file);
            case EntryKind::Association:
                return writeAssociationEntries(store_, checked.mendScope, file);
            case EntryKind::DesktopLink:
            case EntryKind::QuickLaunchLink:
            case EntryKind::GroupLink:
                // The link is rebuilt from the file to name, the description of the entry's link
                // definition and the entry's own path, so only its target changes.
                return ShellLink{pathToQt(file), QString::fromLatin1(entry.link->description),
                                 pathToQt(entry.file)}
                    .write();
            // Groups are never planned, so write never reaches this case.
            case EntryKind::Group:
                return;
        }
    }

    Services& services_;
    platform::RegistryStore& store_;
    MendReport& report_;
};

}  // namespace

// Counted apart from failures: an action never tried, as after a failed backup, counts in neither.
std::size_t MendReport::doneCount() const {
    return static_cast<std::size_t>(std::count_if(
        actions.begin(), actions.end(), [](const MendAction& action) { return action.done; }));
}

std::size_t MendReport::failedCount() const {
    return static_cast<std::size_t>(
        std::count_if(actions.begin(), actions.end(),
                      [](const MendAction& action) { return !action.failure.isEmpty(); }));
}

// Keeps the entries' order; which entries count as mendable is decided by CheckedEntry::mendable.
std::vector<CheckedEntry> entriesToMend(const std::vector<CheckedEntry>& entries) {
    std::vector<CheckedEntry> chosen;
    std::copy_if(entries.begin(), entries.end(), std::back_inserter(chosen),
                 [](const CheckedEntry& entry) { return entry.mendable(); });
    return chosen;
}

// The same write twice: a machine entry mended in the user's classes, beside
// the user's own entry of the same name.
bool writesTheSame(const CheckedEntry& one, const CheckedEntry& other) {
    // Only registry entries can match. For example, a machine verb mended in the user's classes
    // and the user's own verb of the same name both write one user key; planMend keeps the first
    // and drops the later one.
    return one.entry.inRegistry() && one.entry.kind == other.entry.kind &&
           one.entry.name == other.entry.name && one.mendScope == other.mendScope;
}

MendReport planMend(const std::vector<CheckedEntry>& entries) {
    MendReport report;
    for (const CheckedEntry& entry : entries) {
        // Entries with no file to name, and groups, get no action and so do not appear in the
        // report at all.
        if (!entry.shouldName || entry.entry.kind == EntryKind::Group) continue;
        if (std::any_of(
                report.actions.begin(), report.actions.end(),
                [&](const MendAction& planned) { return writesTheSame(planned.entry, entry); }))
            continue;
        MendAction action{entry, {}, false, {}};
        try {
            action.writes = plannedWrite(entry);
        } catch (const std::exception& error) {
            // A folder the command could not quote is told now, not written.
            action.failure = QString::fromStdString(error.what());
        }
        // An action that failed at planning is still kept, so its failure is reported and ends the
        // command with an error.
        report.actions.push_back(std::move(action));
    }
    return report;
}

MendReport mendShellEntries(Services& services, const std::vector<CheckedEntry>& entries,
                            const QDateTime& now) {
    // Plans afresh, so the same refusals and dropped repeats apply as for a dry run.
    MendReport report = planMend(entries);
    const bool anyToWrite = std::any_of(report.actions.begin(), report.actions.end(),
                                        [](const MendAction& action) { return action.writable(); });
    // No backup folder is made when every action was refused at planning.
    if (!anyToWrite) return report;
    Mender mender(services, report);
    if (mender.saveBackup(now)) mender.write();
    return report;
}

QString mendHistoryLine(const MendAction& action) {
    const QString what = action.entry.entry.what();
    // Meant for actions that were done or failed; a done action names its file and, where it
    // applies, the user's-classes note.
    if (action.done)
        return QStringLiteral("Mended %1: it names %2%3")
            .arg(what, toQt(*action.entry.shouldName), whereWritten(action.entry));
    return QStringLiteral("%1 was not mended: %2").arg(what, action.failure);
}

// Uses backupFolder as it stands, which stays empty when no backup was saved.
QString backupHistoryLine(const MendReport& report) {
    return QStringLiteral("What the mend replaced is kept in %1").arg(report.backupFolder);
}

}  // namespace kestrune
