#pragma once

// Choosing among the language copies of a version record: the copies of the
// resource itself and the string tables inside one record.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace kestrune::platform {

// A Windows language identifier (LANGID).
using LanguageId = std::uint16_t;

inline constexpr LanguageId kLanguageNeutral = 0x0000;
inline constexpr LanguageId kUsEnglish = 0x0409;

// Windows' order when no language is asked for by name (the resource loader
// and the string tables alike): the language-neutral copy, then the user's
// language, then U.S. English, then the first one stored. A copy whose
// language cannot be read is only ever taken as the first. Returns the index
// of the chosen copy, or nothing when there is none.
constexpr std::optional<std::size_t> preferredLanguage(
    std::span<const std::optional<LanguageId>> languages, LanguageId userLanguage) {
    for (const LanguageId wanted : {kLanguageNeutral, userLanguage, kUsEnglish}) {
        for (std::size_t i = 0; i < languages.size(); ++i)
            if (languages[i] == wanted) return i;
    }
    if (languages.empty()) return std::nullopt;
    return 0;
}

}  // namespace kestrune::platform
