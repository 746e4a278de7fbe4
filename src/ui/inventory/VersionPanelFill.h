#pragma once

#include <QString>

#include "core/inventory/Inventory.h"
#include "core/inventory/ProgramRecord.h"
#include "core/inventory/SuiteCatalogue.h"

namespace kestrune {

class VersionPanel;

// Fills one program tab from the record of the program's file in the folder
// where it was found.
void fillVersionPanel(VersionPanel& panel, ProgramId id, const ProgramState& state,
                      const ProgramRecord& read);

// What a tab says of the other copies the search found, where there are any.
QString otherCopiesText(const ProgramState& state);

}  // namespace kestrune
