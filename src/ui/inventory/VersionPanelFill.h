#pragma once

#include <QString>

#include "core/inventory/ProgramRecord.h"
#include "core/inventory/SuiteCatalogue.h"

namespace kestrune {

class CommandContext;
class VersionPanel;

// Fills one program tab from the version record, attributes and times of the
// program's file in the folder where it was found, read with the context's
// version reader.
void FillVersionPanel(CommandContext& context, VersionPanel& panel, ProgramId id);

}  // namespace kestrune
