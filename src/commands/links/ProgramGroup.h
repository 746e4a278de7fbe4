#pragma once

namespace kestrune {

class CommandContext;

void MakeProgramGroup(CommandContext& context);

}  // namespace kestrune
