#pragma once

namespace kestrune {

// Puts the busy cursor over every window of the program (true) or takes it
// away again (false). Without a GUI application there is none to show.
void showBusyCursor(bool busy);

}  // namespace kestrune
