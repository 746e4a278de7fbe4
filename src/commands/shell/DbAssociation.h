#pragma once

#include <string>

#include "commands/shell/ClassesHives.h"

namespace kestrune {

namespace platform {
class RegistryStore;
}
class CommandContext;

// The class that ".db" names while Orbisk opens such files.
inline constexpr const char* DbFileClass = "ORBISK_File";
// The keys of the association, below the classes.
inline constexpr const char* kDbExtensionKey = ".db";
inline constexpr const char* kDbIconKey = "ORBISK_File\\DefaultIcon";
inline constexpr const char* kDbOpenCommandKey = "ORBISK_File\\Shell\\Open\\Command";

struct DbAssociationTexts {
    static constexpr const char* questionFirstLine =
        "Are you sure you want to associate .DB files with the Orbisk program?";
    static constexpr const char* questionSecondLine =
        "There may be other programs, such as Paradox, associated with this extension.";
    static constexpr const char* questionCaption = "Confirm association";
    static constexpr const char* nothingToRemove = "No association found!";
    static constexpr const char* added = "Shell-extension for ORBISK-Files added.";
    static constexpr const char* deleted = "Shell-extension for ORBISK-Files deleted.";
};

// Writes the association for `programFile` into one scope's classes: ".db"
// names Orbisk's class, which is written afresh with its description, icon
// and open command. Throws as the accessor's writes do; entries written
// before stay.
void writeAssociationEntries(platform::RegistryStore& store, ClassesScope scope,
                             const std::string& programFile);

// Asks, then writes the association for the file Orbisk's search found: to
// the machine's classes where the user may change them, else to the user's
// own, and says which. Refused while Orbisk is still being searched or was
// not found.
void associateDbFiles(CommandContext& context);
// Clears the association in the user's classes and the machine's, and tells
// whether there was anything to clear. A ".db" that names another program's
// class is left as it is, and the user is told so; Orbisk's class goes all
// the same.
void removeDbAssociation(CommandContext& context);

}  // namespace kestrune
