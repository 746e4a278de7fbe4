#include "platform/SystemInfo.h"

#include <pwd.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>

#include "platform/posix/SystemInfoForms.h"

namespace kestrune::platform {

namespace {

constexpr const char* kUnknown = "(Unknown)";

// Reads the leading decimal number of `text` from `at`; moves past it.
std::uint32_t number(const std::string& text, std::size_t& at) {
    std::uint32_t value = 0;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9')
        value = value * 10 + static_cast<std::uint32_t>(text[at++] - '0');
    return value;
}

// The first three dot-separated numbers of a release text, 0 where missing.
std::array<std::uint32_t, 3> leadingNumbers(const std::string& release) {
    std::array<std::uint32_t, 3> parts{};
    std::size_t at = 0;
    for (std::size_t part = 0; part < parts.size(); ++part) {
        if (part > 0) {
            if (at >= release.size() || release[at] != '.') break;
            ++at;
        }
        parts[part] = number(release, at);
    }
    return parts;
}

// The user's full name from the account database.
std::string accountOwner() {
    const passwd* account = ::getpwuid(::getuid());
    if (!account) return kUnknown;
    std::string gecos = account->pw_gecos ? account->pw_gecos : "";
    gecos = gecos.substr(0, gecos.find(','));
    if (!gecos.empty()) return gecos;
    return account->pw_name && *account->pw_name ? account->pw_name : kUnknown;
}

// An organisation, where the system names one.
std::string organisation() {
    if (const char* value = std::getenv("ORGANIZATION"); value && *value) return value;
    std::ifstream in("/etc/organization");
    std::string line;
    if (in && std::getline(in, line) && !line.empty()) return line;
    return kUnknown;
}

}  // namespace

std::string versionFromRelease(const std::string& release) {
    const auto parts = leadingNumbers(release);
    return std::to_string(parts[0]) + "." + std::to_string(parts[1]);
}

std::uint32_t buildFromRelease(const std::string& release) {
    return leadingNumbers(release)[2] & 0xFFFFu;
}

std::string processorTypeFor(const std::string& machine) {
    // A 32-bit program on any x86 processor from the Pentium on is told 586.
    if (machine == "x86_64" || machine == "i686" || machine == "i586") return "Intel Pentium";
    if (machine == "i486") return "Intel 486";
    if (machine == "i386") return "Intel 386";
    return "0";
}

SystemInfo SystemInfo::current() {
    SystemInfo info;
    info.platform = kUnknown;
    utsname names{};
    if (::uname(&names) == 0) {
        info.versionWin = versionFromRelease(names.release);
        info.buildNumber = buildFromRelease(names.release);
        info.processorType = processorTypeFor(names.machine);
    } else {
        info.versionWin = "0.0";
        info.processorType = "0";
    }
    info.registeredCompany = organisation();
    info.registeredOwner = accountOwner();
    struct sysinfo memory {};
    if (::sysinfo(&memory) == 0)
        info.memPhysTotal = static_cast<std::uint64_t>(memory.totalram) * memory.mem_unit / 1024;
    return info;
}

}  // namespace kestrune::platform
