#pragma once

namespace kestrune {

class TfrmMain;

// Fills the "General" tab from the MP3 file type of the registry.
void FillPlayerPanel(TfrmMain& main);

}  // namespace kestrune
