#pragma once

namespace kestrune {

class CommandContext;

// The class that ".db" names while Orbisk opens such files.
inline constexpr const char* DbFileClass = "ORBISK_File";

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

// Asks, then clears and writes the association. Refused while Orbisk is
// still being searched or was not found.
void AssociateDbFiles(CommandContext& context);
// Empties the default value of ".db" and deletes the class key; false when
// ".db" could not be opened.
bool ClearDbAssociation(CommandContext& context);
// Clears, and tells whether there was anything to clear.
void RemoveDbAssociation(CommandContext& context);

}  // namespace kestrune
