#pragma once

#include <array>

#include "app/SuiteCatalogue.h"

namespace kestrune {

class TfrmMain;

enum class ShortcutPlace { Desktop, QuickLaunch };

// One row per suite program that gets a link (Mirondel gets none).
struct LinkRow {
    const char* caption;
    ProgramId program;
    const char* missingMessage;
    const char* linkName;  // begins with its own separator
    const char* fileName;  // appended to the location text
    const char* description;
    const char* desktopLine;
    const char* quickLaunchLine;
};

const std::array<LinkRow, 6>& linkRows();

void putProgramLink(TfrmMain& main, ShortcutPlace place, const LinkRow& row);
void putMaintenanceProgramLink(TfrmMain& main, ShortcutPlace place);
void putAllLinks(TfrmMain& main, ShortcutPlace place);

}  // namespace kestrune
