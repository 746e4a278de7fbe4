// kestrune_key_rights.exe: stands in for a standard user's rights in a Wine
// prefix by giving keys of HKEY_LOCAL_MACHINE an access list that lets
// everyone read them and no one change them (or all rights back). Wine's
// reg.exe sets no access lists.
//
//   kestrune_key_rights.exe read-only|full KEY...
//
// KEY is a path below HKEY_LOCAL_MACHINE as the 64-bit view names it (the
// 32-bit view's keys lie below Software\Wow6432Node). Exit status 0 when
// every key and every key below it took the rights.

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "support/win32/KeyRights.h"

int main(int argc, char** argv) {
    const bool readOnly = argc > 2 && std::strcmp(argv[1], "read-only") == 0;
    if (argc < 3 || (!readOnly && std::strcmp(argv[1], "full") != 0)) {
        std::fputs("usage: kestrune_key_rights.exe read-only|full KEY...\n", stderr);
        return 2;
    }
    int status = 0;
    for (int i = 2; i < argc; ++i) {
        const auto rights =
            readOnly ? kestrune::test::KeyRights::ReadOnly : kestrune::test::KeyRights::Full;
        // Key names here are ASCII.
        const std::wstring key(argv[i], argv[i] + std::strlen(argv[i]));
        if (!kestrune::test::setRightsOfTree(HKEY_LOCAL_MACHINE, key, rights)) {
            std::fprintf(stderr,
                         "kestrune_key_rights: HKEY_LOCAL_MACHINE\\%s: not all keys took the "
                         "rights\n",
                         argv[i]);
            status = 1;
        }
    }
    return status;
}
