#pragma once

#include <QString>
#include <span>

#include "core/inventory/SuiteCatalogue.h"

namespace kestrune {

class CommandContext;

// "ORBISK is still being searched": what a command says that needs where a
// program is while its search still runs.
QString stillSearchedMessage(ProgramId id);

// For a command that needs where these programs are: when any of them is
// still being searched, shows one message naming each such program, one line
// each, and returns true. The command then stops, having written nothing.
bool refuseWhileSearching(CommandContext& context, std::span<const ProgramId> programs);

// For a command that needs where one program is: unless it was found, says
// so (still being searched, or its not-found text) and returns true.
bool refuseUnlessFound(CommandContext& context, ProgramId id);

}  // namespace kestrune
