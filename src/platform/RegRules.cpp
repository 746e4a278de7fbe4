/*
 * Checks text and key names against what a registry store can keep, returning a readable reason
 * for the first problem or nothing.
 */
#include "platform/RegRules.h"

#include "platform/KeyPath.h"
#include "platform/Utf.h"

namespace kestrune::platform {

std::optional<std::string> textProblem(std::string_view text) {
    if (holdsExactly(text)) return std::nullopt;
    return "the text holds a surrogate written in UTF-8, which the registry cannot hold as "
           "it stands";
}

std::optional<std::string> keyNameProblem(std::string_view name) {
    if (auto problem = textProblem(name)) return problem;
    // Length is counted in UTF-16 units, so a character outside the Basic Multilingual Plane
    // counts twice. A name of 255 units passes; one of 256 fails.
    if (bytesToUtf16(name).size() > kMaxKeyNameLength)
        return "the key name is longer than " + std::to_string(kMaxKeyNameLength) + " characters";
    return std::nullopt;
}

std::optional<std::string> keyPathProblem(std::string_view path) {
    // Parts are checked in order, and the reason of the first failing one is returned.
    for (const std::string& part : splitKeyPath(path))
        if (auto problem = keyNameProblem(part)) return problem;
    return std::nullopt;
}

}  // namespace kestrune::platform
