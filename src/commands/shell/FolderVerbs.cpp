/*
 * Adds and removes the folder context-menu verbs that start Orbisk or Lumeric on a folder. A fixed
 * table gives each verb's key name, program, switch, minimum version and messages. Adding first
 * checks that the program was found and that its file version meets the minimum. It then builds a
 * quoted command line, chooses the machine's or the user's classes, clears a user copy that would
 * hide the machine's, writes the verb and logs where it went. Removing deletes the verb from both
 * scopes, the user's first, and reports whether either held it.
 */
#include "commands/shell/FolderVerbs.h"

#include <algorithm>

#include "commands/CommandContext.h"
#include "commands/Dialogs.h"
#include "commands/ProgramGuard.h"
#include "commands/shell/ClassesHives.h"
#include "commands/shell/DeletionLines.h"
#include "core/inventory/VersionParts.h"
#include "core/services/Services.h"
#include "core/services/Text.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

namespace kestrune {

namespace {

using platform::RootKey;

// clang-format off
constexpr std::array<FolderVerb, 3> kFolderVerbs{{
    {FolderVerbId::Import, "Import in ORBISK", ProgramId::Orbisk, "orbisk.exe", "/i", 1, 5,
     "Folder shell extensions only work with ORBISK.exe version 1.5 or higher.",
     "Shell-extension for ORBISK-Import added.",
     "Shell-extension for ORBISK-Import deleted."},
    {FolderVerbId::Compare, "Compare with ORBISK", ProgramId::Orbisk, "orbisk.exe", "/c", 1, 5,
     "Folder shell extensions only work with ORBISK.exe version 1.5 or higher.",
     "Shell-extension for ORBISK-Compare added.",
     "Shell-extension for ORBISK-Compare deleted."},
    {FolderVerbId::Lumeric, "Open in Lumeric", ProgramId::Lumeric, "lumeric.exe", "", 1, 2,
     "This option only works with Lumeric version 1.2 or higher.",
     "Shell-extension for Lumeric added.",
     "Shell-extension for Lumeric deleted."},
}};
// clang-format on

const std::vector<std::uint8_t> kEditFlags{0x01, 0x00, 0x00, 0x00};

// Why the gate cannot compare: the program's file has no version, or one
// that holds no version number.
std::string unreadableVersionMessage(const ProgramState& state, ProgramId program) {
    const std::string file =
        platform::joinPath(state.folder, SuiteCatalogue::program(program).versionFileName);
    // An empty version and an unparseable one get different reasons; both end with the same notice
    // that nothing was written.
    const std::string why = state.fileVersion.empty()
                                ? file + " has no file version"
                                : "The file version '" + state.fileVersion + "' of " + file +
                                      " holds no version number";
    return why +
           ", so it cannot be told whether it takes this shell extension. Nothing was "
           "written.";
}

void showAndLog(CommandContext& context, const QString& line) {
    context.dialogs().showMessage(line);
    context.addHistoryLine(line);
}

}  // namespace

const std::array<FolderVerb, 3>& folderVerbs() {
    return kFolderVerbs;
}

const FolderVerb& folderVerb(FolderVerbId id) {
    // The result is dereferenced without an end check, so each FolderVerbId must have a row in the
    // table.
    return *std::find_if(kFolderVerbs.begin(), kFolderVerbs.end(),
                         [id](const FolderVerb& verb) { return verb.id == id; });
}

std::string verbKeyPath(const FolderVerb& verb) {
    return std::string("Folder\\Shell\\") + verb.keyName;
}

std::string foundProgramFile(const ProgramState& state, const char* fileName) {
    // The found folder is joined with the file name, matched on disk regardless of case, then
    // given native separators.
    return platform::nativeSeparators(
        platform::resolveCaseInsensitive(platform::joinPath(state.folder, fileName)));
}

std::string quotedProgram(const std::string& programFile) {
    // A quote inside the path would end the quoted program early; the error names only the folder.
    if (programFile.find('"') != std::string::npos)
        throw platform::Error(platform::formatMessage(
            "The folder '%s' contains a double quote, which would break the command that the "
            "shell runs. Nothing was written; move the suite to a folder without one.",
            platform::folderPart(programFile)));
    return '"' + programFile + '"';
}

std::string verbArguments(const FolderVerb& verb) {
    std::string arguments;
    // For Import, "/i" gives /i "%1"; Lumeric has no switch and gets only "%1", which the shell
    // fills with the folder.
    if (*verb.switchText != '\0') arguments = std::string(verb.switchText) + ' ';
    return arguments + "\"%1\"";
}

std::string folderVerbCommandText(const std::string& programFile, const FolderVerb& verb) {
    return quotedProgram(programFile) + ' ' + verbArguments(verb);
}

bool programMayGetVerb(CommandContext& context, const FolderVerb& verb) {
    if (refuseUnlessFound(context, verb.program)) return false;
    const ProgramState& state = context.programState(verb.program);
    // An unreadable version is an error, not a refusal: the command ends with the reason and
    // nothing is written.
    const VersionNumber version = readVersionNumber(toQt(state.fileVersion));
    if (!version.read()) throw platform::Error(unreadableVersionMessage(state, verb.program));
    const auto minimumMajor = static_cast<qulonglong>(verb.minimumMajor);
    // Major is compared first, then minor: against a minimum of 1.5, version 2.0 passes on major
    // and 1.4 fails on minor.
    const bool highEnough = version.major > minimumMajor ||
                            (version.major == minimumMajor &&
                             version.minor >= static_cast<qulonglong>(verb.minimumMinor));
    if (!highEnough) context.dialogs().showMessage(QString::fromLatin1(verb.gateMessage));
    return highEnough;
}

void writeVerbEntries(platform::RegistryStore& store, ClassesScope scope, const FolderVerb& verb,
                      const std::string& programFile) {
    const std::string command = folderVerbCommandText(programFile, verb);
    const std::string key = classesKey(verbKeyPath(verb));
    platform::Registry registry(store);
    registry.setRootKey(classesRoot(scope));
    // Open results are not checked: a key that did not open fails the write
    // that follows, with the value's name or the key the user may not change.
    registry.openKey(key, true);
    registry.writeBinary("EditFlags", kEditFlags);
    registry.closeKey();
    // The verb key is closed first so that this full path opens from the scope's root and not
    // below the verb key.
    registry.openKey(key + "\\Command", true);
    registry.writeString("", command);
}

void writeFolderVerb(CommandContext& context, const FolderVerb& verb) {
    const std::string programFile =
        foundProgramFile(context.programState(verb.program), verb.fileName);
    // Refused before anything is changed.
    quotedProgram(programFile);
    platform::RegistryStore& store = context.services().registry();
    const ClassesScope scope = scopeForWriting(store, {verbKeyPath(verb)});
    // A verb of the user's own would hide the machine's from this user.
    if (scope == ClassesScope::Machine) {
        platform::Registry registry(store);
        registry.setRootKey(classesRoot(ClassesScope::User));
        registry.deleteKeyOrFail(classesKey(verbKeyPath(verb)));
    }
    writeVerbEntries(store, scope, verb, programFile);
    showAndLog(context, QString::fromLatin1(verb.addedMessage));
    context.addHistoryLine(writtenToLine(scope));
}

void deleteFolderVerb(CommandContext& context, const FolderVerb& verb) {
    platform::Registry registry(context.services().registry());
    bool deleted = false;
    // Each scope is tried in turn, the user's first, and deleted stays true once either scope held
    // the verb.
    for (ClassesScope scope : kBothScopes) {
        registry.setRootKey(classesRoot(scope));
        deleted |= registry.deleteKeyOrFail(classesKey(verbKeyPath(verb))) ==
                   platform::DeleteOutcome::Deleted;
    }
    const QString removed = QString::fromLatin1(verb.removedMessage);
    // With the verb in neither scope, "Shell-extension for ORBISK-Import deleted." becomes
    // "Shell-extension for ORBISK-Import was not there: nothing deleted".
    showAndLog(context, deleted ? removed : nothingDeletedLine(removed));
}

void addFolderVerbCommand(CommandContext& context, FolderVerbId id) {
    const FolderVerb& verb = folderVerb(id);
    // A gate that refuses has already shown its message, and nothing is written.
    if (programMayGetVerb(context, verb)) writeFolderVerb(context, verb);
}

void removeFolderVerbCommand(CommandContext& context, FolderVerbId id) {
    // There is no program or version check, so removal works even when the program is gone.
    deleteFolderVerb(context, folderVerb(id));
}

}  // namespace kestrune
