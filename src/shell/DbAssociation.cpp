#include "shell/DbAssociation.h"

namespace kestrune {

void AssociateDbFiles(TfrmMain&) {}
void RemoveDbAssociation(TfrmMain&) {}

}  // namespace kestrune
