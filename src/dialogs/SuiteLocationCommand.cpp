#include "dialogs/SuiteLocationCommand.h"

namespace kestrune {

void changeSonavelPath(TfrmMain&) {}

}  // namespace kestrune
