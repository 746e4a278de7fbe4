#pragma once

#include <cstdint>
#include <string>

namespace kestrune::platform {

// The SystemInfo forms for a kernel release ("6.1.0-18-amd64") and a machine
// name (uname), as the POSIX back end gives them.
std::string versionFromRelease(const std::string& release);
std::uint32_t buildFromRelease(const std::string& release);

// What Windows on the same machine tells a program of `programBits` bits
// (32 or 64): the processor-type number a 64-bit program sees on x86_64
// (8664, its decimal text), the Intel names of the 32-bit x86 family ("Intel
// Pentium" from the 586 on, as Windows tells a 32-bit program on any later
// x86 processor), or "0" where Windows has no number for the machine.
std::string processorTypeFor(const std::string& machine, int programBits);

// The system's own name from the text of an os-release file: its
// PRETTY_NAME, else NAME and VERSION; `kernelName` (uname's "Linux") when the
// file names none.
std::string systemNameFrom(const std::string& osRelease, const std::string& kernelName);

}  // namespace kestrune::platform
