#include "shell/FolderVerbs.h"

namespace kestrune {

void addFolderVerbCommand(TfrmMain&, FolderVerbId) {}
void removeFolderVerbCommand(TfrmMain&, FolderVerbId) {}

}  // namespace kestrune
