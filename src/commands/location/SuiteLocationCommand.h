#pragma once

namespace kestrune {

class CommandContext;

// "Change Sonavel Path...": the suite-location dialog, then a new search.
void changeSonavelPath(CommandContext& context);

}  // namespace kestrune
