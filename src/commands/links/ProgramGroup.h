/*
 * Declares the command that makes the suite's program group.
 */
#pragma once

namespace kestrune {

class CommandContext;

void makeProgramGroup(CommandContext& context);

}  // namespace kestrune
