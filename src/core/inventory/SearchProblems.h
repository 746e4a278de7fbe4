#pragma once

#include <QString>

#include "core/inventory/Inventory.h"

namespace kestrune {

// Why a search found nothing in a folder it started from, as a clause:
// "the folder /x/ could not be read (Permission denied)", "/x is not a
// folder", "the folder /x/ does not exist".
QString searchProblemText(const SearchProblem& problem);
// The clauses of every such folder of a program not found, joined by "; ";
// empty when each could be walked.
QString notFoundReason(const ProgramState& state);

}  // namespace kestrune
