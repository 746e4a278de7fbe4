// kestrune_link_tool.exe: writes a shortcut file with the system's link
// object, as Kestrune's link commands write theirs, for the script tests of
// the installed program under Wine: the links an earlier run made, one of
// another program's. Wine has no command that writes a link.
//
//   kestrune_link_tool.exe LINK TARGET [DESCRIPTION]
//
// Exit status 0 when the link was saved.

#include <cstdio>
#include <string>

#include "platform/Paths.h"
#include "platform/ShellLinkFile.h"

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fputs("usage: kestrune_link_tool.exe LINK TARGET [DESCRIPTION]\n", stderr);
        return 2;
    }
    kestrune::platform::ShellLinkData link;
    link.path = argv[2];
    link.description = argc > 3 ? argv[3] : "";
    link.workingDirectory = kestrune::platform::folderPart(link.path);
    std::string why;
    if (kestrune::platform::saveShellLink(argv[1], link, &why)) return 0;
    std::fprintf(stderr, "kestrune_link_tool: %s was not saved. %s\n", argv[1], why.c_str());
    return 1;
}
