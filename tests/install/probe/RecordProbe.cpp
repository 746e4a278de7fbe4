// Prints the file version of a file's version record, read by the platform
// layer's reader; exits with 1 when the file has none.
#include <cstdio>

#include "platform/VersionInfo.h"

int main(int argc, char* argv[]) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FILE\n", argv[0]);
        return 2;
    }
    const std::string version = kestrune::platform::readVersionRecord(argv[1]).fileVersion;
    if (version.empty()) return 1;
    std::printf("%s\n", version.c_str());
    return 0;
}
