#pragma once

#include "app/SuiteCatalogue.h"

namespace kestrune {

class TfrmMain;

// Fills one program tab from the version record, attributes and times of the
// program's file.
void FillVersionPanel(TfrmMain& main, ProgramId id);

}  // namespace kestrune
