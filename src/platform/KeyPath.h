#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kestrune::platform {

// The non-empty parts of a backslash-separated registry key path, so that
// "A\\B\" and "A\B" name the same key.
std::vector<std::string> splitKeyPath(std::string_view path);

// The parts joined with single backslashes.
std::string joinKeyPath(const std::vector<std::string>& parts);

}  // namespace kestrune::platform
