#pragma once

namespace kestrune {

class TfrmMain;

void MakeProgramGroup(TfrmMain& main);

}  // namespace kestrune
