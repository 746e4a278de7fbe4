#include "platform/SystemInfo.h"

#include <pwd.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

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

// A value of an os-release file: shell quoting taken off, as the file's
// format describes it.
std::string unquoted(const std::string& value) {
    if (value.size() < 2 || (value.front() != '"' && value.front() != '\'') ||
        value.back() != value.front())
        return value;
    const char quote = value.front();
    std::string text;
    for (std::size_t i = 1; i + 1 < value.size(); ++i) {
        if (quote == '"' && value[i] == '\\' && i + 2 < value.size()) ++i;
        text += value[i];
    }
    return text;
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

std::string processorTypeFor(const std::string& machine, int programBits) {
    // PROCESSOR_AMD_X8664; a 32-bit program there is told 586, as on any
    // x86 processor from the Pentium on.
    if (machine == "x86_64") return programBits == 64 ? "8664" : "Intel Pentium";
    if (machine == "i686" || machine == "i586") return "Intel Pentium";
    if (machine == "i486") return "Intel 486";
    if (machine == "i386") return "Intel 386";
    return "0";
}

std::string systemNameFrom(const std::string& osRelease, const std::string& kernelName) {
    std::istringstream lines(osRelease);
    std::map<std::string, std::string> fields;
    for (std::string line; std::getline(lines, line);) {
        const std::size_t equals = line.find('=');
        if (line.empty() || line[0] == '#' || equals == std::string::npos) continue;
        fields[line.substr(0, equals)] = unquoted(line.substr(equals + 1));
    }
    if (!fields["PRETTY_NAME"].empty()) return fields["PRETTY_NAME"];
    if (fields["NAME"].empty()) return kernelName;
    return fields["VERSION"].empty() ? fields["NAME"] : fields["NAME"] + " " + fields["VERSION"];
}

std::string systemName() {
    utsname names{};
    const std::string kernel = ::uname(&names) == 0 ? names.sysname : "POSIX";
    for (const char* file : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream in(file);
        if (!in) continue;
        std::ostringstream text;
        text << in.rdbuf();
        return systemNameFrom(text.str(), kernel);
    }
    return kernel;
}

SystemInfo SystemInfo::current() {
    SystemInfo info;
    // The Windows table names no system of this kind.
    info.platform = systemName();
    utsname names{};
    if (::uname(&names) == 0) {
        info.versionWin = versionFromRelease(names.release);
        info.buildNumber = buildFromRelease(names.release);
        info.processorType = processorTypeFor(names.machine, static_cast<int>(sizeof(void*) * 8));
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
