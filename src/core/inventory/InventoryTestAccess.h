#pragma once

#include "core/inventory/Inventory.h"

namespace kestrune {

// What tests read and set of the inventory beyond what the program does,
// kept out of its public face: a program's search, and a program put where a
// search would have.
class InventoryTestAccess {
  public:
    explicit InventoryTestAccess(Inventory& inventory) : inventory_(inventory) {}

    platform::FileGrep& search(ProgramId id) const { return inventory_.search(id); }
    void setState(ProgramId id, const ProgramState& state) const { inventory_.setState(id, state); }

  private:
    Inventory& inventory_;
};

}  // namespace kestrune
