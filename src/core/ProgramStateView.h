#pragma once

#include <QString>

#include "core/SuiteCatalogue.h"

namespace kestrune {

// What other windows read back from the main window's tabs: where each
// program is, and the "File version:" value of its panel.
class ProgramStateView {
  public:
    virtual ~ProgramStateView() = default;
    virtual QString programLocation(ProgramId id) const = 0;
    virtual QString fileVersionText(ProgramId id) const = 0;
};

}  // namespace kestrune
