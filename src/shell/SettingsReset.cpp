#include "shell/SettingsReset.h"

namespace kestrune {

namespace {

// clang-format off
constexpr std::array<ProgramSettingsRow, 5> kProgramRows{{
    {"&ORBISK",  "Orbisk",  "ORBISK",  "Deleted program settings ORBISK"},
    {"&Sleevit", "Sleevit", "Sleevit", "Deleted program settings Sleevit"},
    {"&Quenta",  "Quenta",  "Quenta",  "Deleted program settings Quenta"},
    {"&Vendrix", "Vendrix", "Vendrix", "Deleted program settings Vendrix"},
    {"&Lumeric", "Lumeric", "Lumeric", "Deleted program settings Lumeric"},
}};
constexpr std::array<WindowSettingsRow, 3> kWindowRows{{
    {"&ORBISK",  "ORBISK",  "Deleted Window settings ORBISK"},
    {"&Sleevit", "SLEEVIT", "Deleted Window settings Sleevit"},
    {"&Quenta",  "QUENTA",  "Deleted Window settings Quenta"},
}};
// clang-format on

}  // namespace

const std::array<ProgramSettingsRow, 5>& programSettingsRows() {
    return kProgramRows;
}
const std::array<WindowSettingsRow, 3>& windowSettingsRows() {
    return kWindowRows;
}

void ClearProgramSettings(TfrmMain&, const ProgramSettingsRow&) {}
void ClearAllProgramSettings(TfrmMain&) {}
void ClearWindowSettings(TfrmMain&, const WindowSettingsRow&) {}
void ClearAllWindowSettings(TfrmMain&) {}

}  // namespace kestrune
