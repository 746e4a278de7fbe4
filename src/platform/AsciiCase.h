#pragma once

#include <string>
#include <string_view>

namespace kestrune::platform {

// Letter case as file, key, section and resource names compare here: ASCII
// letters only, so that no locale can change a lookup.
constexpr char lowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

constexpr bool equalsIgnoringAsciiCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAscii(a[i]) != lowerAscii(b[i])) return false;
    return true;
}

// The form under which names that differ only in ASCII case are one.
inline std::string foldedAscii(std::string_view name) {
    std::string out(name);
    for (char& c : out) c = lowerAscii(c);
    return out;
}

}  // namespace kestrune::platform
