#pragma once

namespace kestrune {

class TfrmMain;

enum class FolderVerbId { Import, Compare, Lumeric };

// The add command: the version gate of the verb's program, then the verb.
void addFolderVerbCommand(TfrmMain& main, FolderVerbId verb);
// The remove command.
void removeFolderVerbCommand(TfrmMain& main, FolderVerbId verb);

}  // namespace kestrune
