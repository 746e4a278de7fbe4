#pragma once

#include <cstdint>
#include <string>

namespace kestrune::platform {

// The SystemInfo forms for a kernel release ("6.1.0-18-amd64") and a machine
// name (uname), as the POSIX back end gives them.
std::string versionFromRelease(const std::string& release);
std::uint32_t buildFromRelease(const std::string& release);
std::string processorTypeFor(const std::string& machine);

}  // namespace kestrune::platform
