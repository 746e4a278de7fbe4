#include "links/ProgramGroup.h"

namespace kestrune {

void MakeProgramGroup(TfrmMain&) {}

}  // namespace kestrune
