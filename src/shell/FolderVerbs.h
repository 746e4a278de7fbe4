#pragma once

#include <QString>
#include <array>
#include <string>

#include "core/SuiteCatalogue.h"
#include "platform/Registry.h"

namespace kestrune {

class CommandContext;

enum class FolderVerbId { Import, Compare, Lumeric };

// One verb on the shell's context menu of every folder.
struct FolderVerb {
    FolderVerbId id;
    const char* keyName;  // below HKEY_CLASSES_ROOT "Folder\Shell"
    ProgramId program;
    const char* fileName;    // joined to SuiteFolder as a path in the command text
    const char* switchText;  // empty for none
    int minimumMajor;
    int minimumMinor;
    const char* gateMessage;
    const char* addedMessage;
    const char* removedMessage;
};

const std::array<FolderVerb, 3>& folderVerbs();
const FolderVerb& folderVerb(FolderVerbId id);

// "Folder\Shell\" + the verb's key name.
std::string verbKeyPath(const FolderVerb& verb);

// A double quote, the file name below the suite folder, a double quote, as
// bytes (the folder need not be UTF-8). Throws platform::Error when the folder
// holds a double quote: it would end the quoting early and change the command
// the shell runs.
std::string quotedSuiteProgram(const std::string& suiteFolder, const char* fileName);
// The verb's command text: the quoted program, its switch, then "%1" quoted.
std::string folderVerbCommandText(const std::string& suiteFolder, const FolderVerb& verb);

// True when the verb's program may get it: found, and of the minimum version
// at least. A program still being searched or not found, or a version too
// low, is said in a message; a file version that holds no version number
// throws platform::Error saying so.
bool VersionGate(CommandContext& context, const FolderVerb& verb);
void AddFolderVerb(CommandContext& context, const FolderVerb& verb);
void RemoveFolderVerb(CommandContext& context, const FolderVerb& verb);

// Deletes the key with all its subkeys; an absent key counts as deleted.
// Throws platform::Error when the key exists but may not be changed, or when
// the store file that would hold it did not parse (naming file and line).
void deleteKeyOrFail(platform::Registry& registry, const std::string& path);

// The add command: the version gate of the verb's program, then the verb.
void addFolderVerbCommand(CommandContext& context, FolderVerbId verb);
// The remove command.
void removeFolderVerbCommand(CommandContext& context, FolderVerbId verb);

}  // namespace kestrune
