#pragma once

// Back-end contract: SystemInfo::current() is supplied by the back end.

#include <cstdint>
#include <string>

namespace kestrune::platform {

// The facts the About window shows about the computer, in the forms of the
// system-information component it was built around.
struct SystemInfo {
    std::string platform;            // "Windows 95", "Windows NT", "Win32s" or "(Unknown)"
    std::string versionWin;          // major.minor
    std::uint32_t buildNumber = 0;   // low 16 bits of the build
    std::string registeredCompany;   // or "(Unknown)"
    std::string registeredOwner;     // or "(Unknown)"
    std::string processorType;       // "Intel Pentium", ... or the type number
    std::uint64_t memPhysTotal = 0;  // kilobytes

    // What this system says of itself.
    static SystemInfo current();
};

}  // namespace kestrune::platform
