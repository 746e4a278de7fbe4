#pragma once

#include <QString>
#include <array>
#include <string>

#include "commands/shell/ClassesHives.h"
#include "core/inventory/Inventory.h"
#include "core/inventory/SuiteCatalogue.h"
#include "platform/Registry.h"

namespace kestrune {

class CommandContext;

enum class FolderVerbId { Import, Compare, Lumeric };

// One verb on the shell's context menu of every folder.
struct FolderVerb {
    FolderVerbId id;
    const char* keyName;  // below HKEY_CLASSES_ROOT "Folder\Shell"
    ProgramId program;
    const char* fileName;    // the program's file, as found in its folder, in the command text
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

// The program's file where its search found it: `fileName` in the found
// folder, spelt as the file is (ORBISK.EXE), with the native separators.
std::string foundProgramFile(const ProgramState& state, const char* fileName);

// A double quote, the path, a double quote, as bytes (the path need not be
// UTF-8). Throws platform::Error when the path holds a double quote: it would
// end the quoting early and change the command the shell runs.
std::string quotedProgram(const std::string& programFile);
// What the verb's command passes after the program: its switch, then "%1" quoted.
std::string verbArguments(const FolderVerb& verb);
// The verb's command text: the quoted program, then its arguments.
std::string folderVerbCommandText(const std::string& programFile, const FolderVerb& verb);

// Writes the verb's entries into one scope's classes: EditFlags on its key and
// its command text. Throws as the accessor's writes do, naming the value or
// the key the user may not change; entries written before stay.
void writeVerbEntries(platform::RegistryStore& store, ClassesScope scope, const FolderVerb& verb,
                      const std::string& programFile);

// True when the verb's program may get it: found, and of the minimum version
// at least. A program still being searched or not found, or a version too
// low, is said in a message; a file version that holds no version number
// throws platform::Error saying so.
bool programMayGetVerb(CommandContext& context, const FolderVerb& verb);
// Writes the verb to the machine's classes where the user may change them,
// else to the user's own, and says which.
void writeFolderVerb(CommandContext& context, const FolderVerb& verb);
// Removes the verb from the user's classes and the machine's.
void deleteFolderVerb(CommandContext& context, const FolderVerb& verb);

// The add command: the version gate of the verb's program, then the verb.
void addFolderVerbCommand(CommandContext& context, FolderVerbId verb);
// The remove command.
void removeFolderVerbCommand(CommandContext& context, FolderVerbId verb);

}  // namespace kestrune
