#pragma once

#include <array>

namespace kestrune {

class CommandContext;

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

void clearProgramSettings(CommandContext& context, const ProgramSettingsRow& row);
void clearAllProgramSettings(CommandContext& context);
void clearWindowSettings(CommandContext& context, const WindowSettingsRow& row);
void clearAllWindowSettings(CommandContext& context);

}  // namespace kestrune
