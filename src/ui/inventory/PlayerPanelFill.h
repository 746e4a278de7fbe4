#pragma once

namespace kestrune {

class CommandContext;
class PlayerPanel;

// Fills the "General" tab from the MP3 file type of the registry.
void fillPlayerPanel(CommandContext& context, PlayerPanel& panel);

}  // namespace kestrune
