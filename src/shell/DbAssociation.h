#pragma once

namespace kestrune {

class TfrmMain;

void AssociateDbFiles(TfrmMain& main);
void RemoveDbAssociation(TfrmMain& main);

}  // namespace kestrune
