#include "links/Shortcuts.h"

namespace kestrune {

namespace {

using P = ProgramId;
// clang-format off
constexpr std::array<LinkRow, 6> kLinkRows{{
    {"&ORBISK",  P::Orbisk,  "ORBISK.EXE not found!",  "/Orbisk.lnk",  "orbisk.exe",  "Orbisk",  "Orbisk program put on desktop",  "Orbisk program put in Quick Launch"},
    {"&Sleevit", P::Sleevit, "SLEEVIT.EXE not found!", "/Sleevit.lnk", "sleevit.exe", "Sleevit", "Sleevit program put on desktop", "Sleevit program put in Quick Launch"},
    {"&Talvano", P::Talvano, "TALVANO.EXE not found!", "/Talvano.lnk", "talvano.exe", "Talvano", "Talvano program put on desktop", "Talvano program put in Quick Launch"},
    {"&Lumeric", P::Lumeric, "LUMERIC.EXE not found!", "/Lumeric.lnk", "lumeric.exe", "Lumeric", "Lumeric put on desktop",         "Lumeric put in Quick Launch"},
    {"&Vendrix", P::Vendrix, "Vendrix.EXE not found!", "/Vendrix.lnk", "vendrix.exe", "Vendrix", "Vendrix put on desktop",         "Vendrix put in Quick Launch"},
    {"&Quenta",  P::Quenta,  "Quenta.EXE not found!",  "/Quenta.lnk",  "quenta.exe",  "Quenta",  "Quenta put on desktop",          "Quenta put in Quick Launch"},
}};
// clang-format on

}  // namespace

const std::array<LinkRow, 6>& linkRows() {
    return kLinkRows;
}

void putProgramLink(TfrmMain&, ShortcutPlace, const LinkRow&) {}
void putMaintenanceProgramLink(TfrmMain&, ShortcutPlace) {}
void putAllLinks(TfrmMain&, ShortcutPlace) {}

}  // namespace kestrune
