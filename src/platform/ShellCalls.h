#pragma once

// Back-end contract: what the program asks of the system's shell beyond
// files and the registry. Supplied by the back end (posix/, win32/).

#include <string>

namespace kestrune::platform {

// Tells the shell that file associations changed, so that it shows them at
// once rather than after the next logon. Nothing to tell on POSIX.
void notifyAssociationsChanged();

// Whether the program could be started again with administrator rights: on
// Windows when it runs without them; never on POSIX.
bool canRestartAsAdministrator();

// Starts `executable` again through the shell's "runas" verb, which asks the
// user to confirm; false when it did not start (refused, or not possible).
bool restartAsAdministrator(const std::string& executable);

}  // namespace kestrune::platform
