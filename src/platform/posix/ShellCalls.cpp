#include "platform/ShellCalls.h"

namespace kestrune::platform {

// The stand-in's associations are read from the store when they are needed.
void notifyAssociationsChanged() {}

// The store's files have the rights of their owner alone: no other account
// is asked for.
bool canRestartAsAdministrator() {
    return false;
}

bool restartAsAdministrator(const std::string&) {
    return false;
}

}  // namespace kestrune::platform
