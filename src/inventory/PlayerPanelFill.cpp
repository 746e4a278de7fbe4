#include "inventory/PlayerPanelFill.h"

namespace kestrune {

void FillPlayerPanel(TfrmMain&) {}

}  // namespace kestrune
