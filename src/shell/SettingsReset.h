#pragma once

#include <array>

namespace kestrune {

class TfrmMain;

// "Clear Program settings": below HKEY_LOCAL_MACHINE "Software\Nalvor".
struct ProgramSettingsRow {
    const char* caption;
    const char* hint;  // the name the question uses
    const char* subkey;
    const char* logLine;
};

// "Clear Window settings": below HKEY_CURRENT_USER "Software".
struct WindowSettingsRow {
    const char* caption;
    const char* subkey;
    const char* logLine;
};

const std::array<ProgramSettingsRow, 5>& programSettingsRows();
const std::array<WindowSettingsRow, 3>& windowSettingsRows();

void ClearProgramSettings(TfrmMain& main, const ProgramSettingsRow& row);
void ClearAllProgramSettings(TfrmMain& main);
void ClearWindowSettings(TfrmMain& main, const WindowSettingsRow& row);
void ClearAllWindowSettings(TfrmMain& main);

}  // namespace kestrune
