#pragma once

#include <string>
#include <string_view>

namespace kestrune::platform {

// Unicode simple case folding of one code point (Windows treats "ÄKey" and
// "äkey" as one registry name).
char32_t foldCase(char32_t c);

// The form under which registry key and value names that differ only in
// letter case are one. Bytes that are not valid UTF-8 stay as they are.
std::string foldedName(std::string_view name);

bool sameName(std::string_view a, std::string_view b);

}  // namespace kestrune::platform
