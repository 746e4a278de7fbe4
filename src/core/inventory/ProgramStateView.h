#pragma once

#include "core/inventory/Inventory.h"

namespace kestrune {

// What other windows read of the inventory: where each program is and the
// file version of the one found.
class ProgramStateView {
  public:
    virtual ~ProgramStateView() = default;
    virtual const ProgramState& programState(ProgramId id) const = 0;
};

}  // namespace kestrune
