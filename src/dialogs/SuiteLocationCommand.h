#pragma once

namespace kestrune {

class TfrmMain;

// "Change Sonavel Path...": the suite-location dialog, then a new search.
void changeSonavelPath(TfrmMain& main);

}  // namespace kestrune
