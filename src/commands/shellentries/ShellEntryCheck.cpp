/*
 * Checks every shell entry Kestrune's add commands can make against the program file the inventory
 * found: folder verbs, the .db association, desktop and Quick Launch shortcuts, and program groups
 * with their shortcuts. Checker::run visits them in a fixed order and appends one CheckedEntry per
 * entry. Registry entries come in machine-then-user pairs, so markHidden can compare the last two
 * entries appended. Each check reads what its entry names (a command value, a class's command and
 * icon, or a shortcut's target and arguments) and passes it with an Expected to classify, which
 * settles the state and the reason. countNeedingMending counts the results that need mending.
 */
#include "commands/shellentries/ShellEntryCheck.h"

#include <algorithm>

#include "commands/links/ShellFolders.h"
#include "commands/links/Shortcuts.h"
#include "commands/shell/DbAssociation.h"
#include "commands/shell/FolderVerbs.h"
#include "commands/shellentries/CommandText.h"
#include "core/inventory/ProgramStateView.h"
#include "core/services/Services.h"
#include "core/services/Text.h"
#include "platform/AsciiCase.h"
#include "platform/FileSystem.h"
#include "platform/FolderWalk.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/ShellLinkFile.h"

namespace kestrune {

namespace {

using platform::RootKey;

// The name of a file, after its last separator.
std::string fileNameOf(const std::string& path) {
    // Both separators count, so "C:/x/orbisk.exe" and "C:\x\orbisk.exe" both give "orbisk.exe".
    const std::size_t last = path.find_last_of("\\/");
    return last == std::string::npos ? path : path.substr(last + 1);
}

bool exists(const std::string& path) {
    // The name is resolved without regard to case first, and any status, a file's or a folder's,
    // counts as existing.
    return platform::fileStatus(platform::resolveCaseInsensitive(path)).has_value();
}

// What an entry names, against the file it should name.
struct Expected {
    std::string fileName;                   // the program's file name, in any case
    std::optional<std::string> shouldName;  // the file found
    std::string arguments;                  // as the add command writes them
    std::vector<std::string> otherCopies;   // other files found of the program
};

// The tests run in order and the first that fails decides. An entry naming "notepad.exe" is
// Foreign even if the file exists, while one naming a missing "D:\old\ORBISK.EXE" against
// "orbisk.exe" is Stale. Only an entry that passes all tests is Right. names and shouldName are
// set before any test, so every outcome carries both.
void classify(CheckedEntry& checked, const std::string& named, const std::string& arguments,
              const Expected& expected) {
    checked.names = named;
    checked.shouldName = expected.shouldName;
    if (!platform::equalsIgnoringAsciiCase(fileNameOf(named), expected.fileName)) {
        checked.state = EntryState::Foreign;
        checked.reason = QStringLiteral("it starts %1, not %2")
                             .arg(toQt(fileNameOf(named)), toQt(expected.fileName));
        return;
    }
    if (!exists(named)) {
        checked.state = EntryState::Stale;
        checked.reason = QStringLiteral("there is no file %1").arg(toQt(named));
        return;
    }
    // An existing file of the right name counts as another copy, not right, when there is no found
    // file to compare it with.
    if (!expected.shouldName) {
        checked.state = EntryState::OtherCopy;
        checked.reason = QStringLiteral("the program was not found below the suite folder");
        return;
    }
    if (!platform::sameFile(named, *expected.shouldName)) {
        checked.state = EntryState::OtherCopy;
        // Whether the copy is among the inventory's other copies changes only the reason, never
        // the state.
        const bool foundElsewhere =
            std::any_of(expected.otherCopies.begin(), expected.otherCopies.end(),
                        [&](const std::string& copy) { return platform::sameFile(named, copy); });
        checked.reason = foundElsewhere
                             ? QStringLiteral("it names another copy found below the suite folder")
                             : QStringLiteral("it names another copy than the one found");
        return;
    }
    // Arguments are compared byte for byte, so any other spacing or quoting of "%1" than the add
    // command's makes the entry another copy.
    if (arguments != expected.arguments) {
        checked.state = EntryState::OtherCopy;
        checked.reason =
            QStringLiteral("it passes %1, where Kestrune passes %2")
                .arg(arguments.empty() ? QStringLiteral("no arguments") : toQt(arguments),
                     toQt(expected.arguments));
        return;
    }
    checked.state = EntryState::Right;
}

void unreadable(CheckedEntry& checked, const QString& why) {
    checked.state = EntryState::Unreadable;
    checked.reason = why;
}

// A command value below `key` as Windows reads it; false when it left the
// entry's state set (nothing to read, or unreadable).
std::optional<CommandText> readCommandValue(CheckedEntry& checked,
                                            const platform::RegistryStore& store, RootKey root,
                                            const std::string& key) {
    // The empty value name reads the key's default value; a command key without one is Stale,
    // since the shell can start nothing from it.
    const auto value = store.value(root, key, "");
    if (!value) {
        checked.state = EntryState::Stale;
        checked.reason = QStringLiteral("it has no command: the shell cannot start anything");
        return std::nullopt;
    }
    const auto text = commandValueText(*value);
    if (!text) {
        unreadable(checked, QStringLiteral("its command %1 is not text").arg(toQt(key)));
        return std::nullopt;
    }
    CommandText command = readCommandText(*text);
    if (!command.problem.empty()) {
        unreadable(checked, toQt(command.problem));
        return std::nullopt;
    }
    return command;
}

// Nothing when the key can be read or is missing; why not otherwise.
std::optional<QString> keyUnreadable(const platform::RegistryStore& store, RootKey root,
                                     const std::string& key) {
    // An empty problem covers both a readable key and a missing one, which keyExists then tells
    // apart.
    const std::string problem = store.readProblem(root, key);
    if (problem.empty()) return std::nullopt;
    return QStringLiteral("the key cannot be read: %1").arg(toQt(problem));
}

class Checker {
  public:
    Checker(Services& services, const ProgramStateView& programs)
        : services_(services), store_(services.registry()), programs_(programs) {}

    // markHidden runs after each verb's two scopes and after the association's two, before
    // anything else is appended, because it reads the last two entries. Shortcut and group checks
    // run only for shell folders that can be read; the Quick Launch suffix has its '/' turned into
    // the native separator before being appended to AppData.
    std::vector<CheckedEntry> run() {
        for (const FolderVerb& verb : folderVerbs()) {
            for (ClassesScope scope : {ClassesScope::Machine, ClassesScope::User})
                checkVerb(verb, scope);
            markHidden();
        }
        for (ClassesScope scope : {ClassesScope::Machine, ClassesScope::User})
            checkAssociation(scope);
        markHidden();
        if (const auto desktop = readShellFolder(store_, "Desktop"))
            checkLinks(EntryKind::DesktopLink, *desktop, {});
        if (const auto appData = readShellFolder(store_, "AppData"))
            checkLinks(EntryKind::QuickLaunchLink,
                       *appData + QString::fromLatin1(kQuickLaunchSuffix)
                                      .replace(QLatin1Char('/'), QLatin1Char(platform::kSeparator)),
                       {});
        if (const auto programs = readShellFolder(store_, "Programs")) checkGroups(*programs);
        return std::move(entries_);
    }

  private:
    // Kestrune itself is expected at its windowed program path, with the file name taken from that
    // path and no other copies. Any other program has shouldName only when it was found, and each
    // of its other copies' folders is joined with fileName.
    Expected expected(ProgramId program, const char* fileName, std::string arguments) const {
        Expected result;
        result.arguments = std::move(arguments);
        if (program == ProgramId::Kestrune) {
            const std::string windowed = services_.paths().windowedProgramPath();
            result.fileName = fileNameOf(windowed);
            result.shouldName = windowed;
            return result;
        }
        result.fileName = fileName;
        const ProgramState& state = programs_.programState(program);
        if (state.found()) result.shouldName = foundProgramFile(state, fileName);
        for (const std::string& folder : state.otherCopies)
            result.otherCopies.push_back(platform::joinPath(folder, fileName));
        return result;
    }

    // The returned reference points into entries_ and is valid only until the next add, so callers
    // finish with it before adding again. mendScope starts as the entry's own scope.
    CheckedEntry& add(ShellEntry entry) {
        CheckedEntry checked;
        checked.entry = std::move(entry);
        checked.mendScope = checked.entry.scope;
        entries_.push_back(std::move(checked));
        return entries_.back();
    }

    // Where a machine entry goes when mended: as the add command writes it.
    ClassesScope mendScopeOf(ClassesScope scope, std::initializer_list<std::string> keys) const {
        // User entries are mended in place; machine entries go wherever scopeForWriting picks for
        // the same keys the add command writes.
        return scope == ClassesScope::User ? ClassesScope::User : scopeForWriting(store_, keys);
    }

    // The last two entries are one entry's machine and user forms: the
    // user's, where it is right or another program's, is what this user's
    // shell takes.
    void markHidden() {
        // A machine entry is hidden only when it is there at all, in any state but Absent, and the
        // user's entry is Right or Foreign: machine Stale with user Right is hidden, machine Stale
        // with user Stale is not.
        CheckedEntry& machine = entries_[entries_.size() - 2];
        const CheckedEntry& user = entries_.back();
        machine.hiddenByUserEntry =
            machine.state != EntryState::Absent &&
            (user.state == EntryState::Right || user.state == EntryState::Foreign);
    }

    // shouldName is set before any early return, so an absent or unreadable verb still shows the
    // file a mend would name. Readability is checked before existence, so a key that cannot be
    // read is Unreadable rather than Absent.
    void checkVerb(const FolderVerb& verb, ClassesScope scope) {
        ShellEntry entry;
        entry.kind = EntryKind::Verb;
        entry.program = verb.program;
        entry.name = QString::fromLatin1(verb.keyName);
        entry.scope = scope;
        entry.verb = &verb;
        CheckedEntry& checked = add(entry);
        const std::string key = classesKey(verbKeyPath(verb));
        checked.mendScope = mendScopeOf(scope, {verbKeyPath(verb)});
        const Expected wanted = expected(verb.program, verb.fileName, verbArguments(verb));
        checked.shouldName = wanted.shouldName;
        const RootKey root = classesRoot(scope);
        if (const auto why = keyUnreadable(store_, root, key)) return unreadable(checked, *why);
        if (!store_.keyExists(root, key)) return;
        // The command is the default value of the verb's Command subkey.
        if (const auto command = readCommandValue(checked, store_, root, key + "\\Command"))
            classify(checked, command->program, command->arguments, wanted);
    }

    void checkAssociation(ClassesScope scope) {
        ShellEntry entry;
        entry.kind = EntryKind::Association;
        entry.program = ProgramId::Orbisk;
        entry.name = QString::fromLatin1(kDbExtensionKey);
        entry.scope = scope;
        CheckedEntry& checked = add(entry);
        checked.mendScope = mendScopeOf(scope, {kDbExtensionKey, DbFileClass});
        // The association always expects Orbisk's orbisk.exe with a quoted "%1" as its only
        // argument.
        const Expected wanted = expected(ProgramId::Orbisk, "orbisk.exe", "\"%1\"");
        checked.shouldName = wanted.shouldName;
        const RootKey root = classesRoot(scope);
        const std::string extension = classesKey(kDbExtensionKey);
        if (const auto why = keyUnreadable(store_, root, extension))
            return unreadable(checked, *why);
        const auto named = store_.value(root, extension, "");
        // A ".db" that names no class opens nothing: nothing of Orbisk's is there.
        if (!named || (named->type == platform::ValueType::String && named->text.empty())) return;
        // A value that is not a string at all, rather than an empty one, is reported as
        // unreadable.
        if (named->type != platform::ValueType::String)
            return unreadable(checked, QStringLiteral("its class name is not text"));
        if (!platform::equalsIgnoringAsciiCase(named->text, DbFileClass)) {
            checked.state = EntryState::Foreign;
            checked.reason =
                QStringLiteral(".db names the class %1 of another program").arg(toQt(named->text));
            return;
        }
        // Windows takes the class from the user's classes over the machine's.
        const std::string commandKey = classesKey(kDbOpenCommandKey);
        // When the named class has no key in this scope, the other scope's classes are read
        // instead; the entry itself still belongs to `scope`.
        RootKey classRoot = root;
        if (!store_.keyExists(classRoot, classesKey(DbFileClass)))
            classRoot = classesRoot(scope == ClassesScope::User ? ClassesScope::Machine
                                                                : ClassesScope::User);
        const auto command = readCommandValue(checked, store_, classRoot, commandKey);
        if (!command) return;
        classify(checked, command->program, command->arguments, wanted);
        // The icon is checked only for a right command. Right implies classify got past its
        // shouldName test, so checkIcon may dereference wanted.shouldName.
        if (checked.state == EntryState::Right) checkIcon(checked, classRoot, wanted);
    }

    // The class's icon names the program too, without arguments.
    void checkIcon(CheckedEntry& checked, RootKey root, const Expected& wanted) {
        const auto icon = store_.value(root, classesKey(kDbIconKey), "");
        const auto text = icon ? commandValueText(*icon) : std::nullopt;
        std::string file = text ? readCommandText(*text).program : std::string();
        // "file",index
        if (const auto comma = file.rfind(','); comma != std::string::npos && !exists(file))
            file.resize(comma);
        if (!file.empty() && exists(file) && platform::sameFile(file, *wanted.shouldName)) return;
        CheckedEntry iconChecked;
        if (file.empty()) {
            iconChecked.state = EntryState::Stale;
        } else {
            classify(iconChecked, file, {}, {wanted.fileName, wanted.shouldName, {}, {}});
        }
        checked.state =
            iconChecked.state == EntryState::Stale ? EntryState::Stale : EntryState::OtherCopy;
        checked.reason = file.empty() ? QStringLiteral("its icon names no file")
                                      : QStringLiteral("its icon names %1").arg(toQt(file));
    }

    void checkLinks(EntryKind kind, const QString& folder, const QString& groupName) {
        // The maintenance link comes first, then the program links; every row yields an entry
        // whether or not its file exists.
        std::vector<const LinkRow*> rows{&maintenanceLinkRow()};
        for (const LinkRow& row : linkRows()) rows.push_back(&row);
        for (const LinkRow* row : rows) {
            ShellEntry entry;
            entry.kind = kind;
            entry.program = row->program;
            entry.name = QString::fromLatin1(row->linkName);
            entry.link = row;
            entry.groupName = groupName;
            entry.file = platform::resolveCaseInsensitive(
                platform::joinPath(pathFromQt(folder), row->linkName));
            checkLink(add(entry), *row);
        }
    }

    // A missing link file leaves the entry Absent. A folder in its place, a file that cannot be
    // read, or one that does not load as a shortcut is Unreadable. A shortcut is expected to pass
    // no arguments.
    void checkLink(CheckedEntry& checked, const LinkRow& row) {
        const Expected wanted = expected(row.program, row.fileName, {});
        checked.shouldName = wanted.shouldName;
        const std::string& file = checked.entry.file;
        const auto status = platform::fileStatus(file);
        if (!status) return;
        if (status->folder) return unreadable(checked, QStringLiteral("it is a folder"));
        if (const std::string problem = platform::fileReadProblem(file); !problem.empty())
            return unreadable(checked, QStringLiteral("it cannot be read: %1").arg(toQt(problem)));
        const auto link = platform::loadShellLink(file);
        if (!link) return unreadable(checked, QStringLiteral("it is not a shortcut file"));
        classify(checked, link->path, link->arguments, wanted);
    }

    // A group is a folder of the Programs folder that holds Kestrune's own
    // link, which the command writes first.
    void checkGroups(const QString& programs) {
        const std::string folder =
            platform::withTrailingSeparator(platform::resolveCaseInsensitive(pathFromQt(programs)));
        // Names are sorted, so groups are reported in a stable order.
        for (const std::string& name : subfolders(folder)) {
            const std::string group = folder + name;
            const std::string kestruneLink = platform::resolveCaseInsensitive(
                platform::joinPath(group, maintenanceLinkRow().linkName));
            const auto link = platform::loadShellLink(kestruneLink);
            // A folder counts as a group only when its maintenance link loads and targets a file
            // named like this program's own executable; any other folder is skipped without an
            // entry.
            if (!link || !platform::equalsIgnoringAsciiCase(fileNameOf(link->path),
                                                            platform::ownExecutableName()))
                continue;
            ShellEntry entry;
            entry.kind = EntryKind::Group;
            entry.program = ProgramId::Kestrune;
            entry.name = toQt(name);
            entry.file = group;
            entry.groupName = toQt(name);
            CheckedEntry& checked = add(entry);
            // The group itself is always Right and names its own folder; its links are then
            // checked one by one inside it.
            checked.state = EntryState::Right;
            checked.names = group;
            checked.shouldName = group;
            checkLinks(EntryKind::GroupLink, pathToQt(group), toQt(name));
        }
    }

    static std::vector<std::string> subfolders(const std::string& folder) {
        struct Folders : platform::FolderEntrySink {
            std::vector<std::string> names;
            // Only folders are kept, and returning true keeps the listing going through every
            // entry.
            bool entry(const platform::FolderEntry& entry) override {
                if (entry.folder) names.emplace_back(entry.name);
                return true;
            }
        } sink;
        platform::listFolder(folder, platform::DriveBoundary{}, sink);
        std::sort(sink.names.begin(), sink.names.end());
        return sink.names;
    }

    Services& services_;
    platform::RegistryStore& store_;
    const ProgramStateView& programs_;
    std::vector<CheckedEntry> entries_;
};

}  // namespace

// A fresh Checker is used for each call, because run moves its entries out.
std::vector<CheckedEntry> checkShellEntries(Services& services, const ProgramStateView& programs) {
    return Checker(services, programs).run();
}

// Counts entries by needsMending alone, so entries with no found file to mend them to are counted
// too.
std::size_t countNeedingMending(const std::vector<CheckedEntry>& entries) {
    return static_cast<std::size_t>(
        std::count_if(entries.begin(), entries.end(),
                      [](const CheckedEntry& entry) { return entry.needsMending(); }));
}

}  // namespace kestrune
