#pragma once

// Back-end contract: SystemInfo::current() and systemName() are supplied by
// the back end.

#include <cstdint>
#include <string>

namespace kestrune::platform {

// The facts the About window shows about the computer, in the forms of the
// system-information component it was built around.
struct SystemInfo {
    // "Windows 95", "Windows NT" or "Win32s"; elsewhere the system's own name
    std::string platform;
    std::string versionWin;          // major.minor
    std::uint32_t buildNumber = 0;   // low 16 bits of the build
    std::string registeredCompany;   // or "(Unknown)"
    std::string registeredOwner;     // or "(Unknown)"
    std::string processorType;       // "Intel Pentium", ... or the type number ("8664")
    std::uint64_t memPhysTotal = 0;  // kilobytes

    // What this system says of itself.
    static SystemInfo current();
};

// The running system's own name as it calls itself ("Debian GNU/Linux 12
// (bookworm)", "Windows 10 Pro").
std::string systemName();

}  // namespace kestrune::platform
