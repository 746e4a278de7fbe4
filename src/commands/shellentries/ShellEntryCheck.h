#pragma once

#include <vector>

#include "commands/shellentries/ShellEntry.h"

namespace kestrune {

class ProgramStateView;
class Services;

// Reads every shell entry that Kestrune's commands make (the folder verbs and
// the .db association in the machine's and the user's classes, the desktop and
// Quick Launch links, each program group with its links) and compares each
// with what its add command would write for the file the inventory found.
// Reads only: nothing is written, not even a missing shell folder's value.
// In the order: verbs, association, desktop links, Quick Launch links, groups.
std::vector<CheckedEntry> checkShellEntries(Services& services, const ProgramStateView& programs);

// How many entries need mending.
std::size_t countNeedingMending(const std::vector<CheckedEntry>& entries);

}  // namespace kestrune
