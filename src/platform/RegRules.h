#pragma once

// What every registry back end refuses, so that no store takes text that a
// later reader would see differently.

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace kestrune::platform {

// Windows allows no longer key names (in UTF-16 units).
inline constexpr std::size_t kMaxKeyNameLength = 255;

// Why text cannot be stored exactly (it would read back as other bytes), or
// nothing when it can.
std::optional<std::string> textProblem(std::string_view text);

// Why a key name cannot be stored, or nothing when it can.
std::optional<std::string> keyNameProblem(std::string_view name);

// The first key name of a backslash-separated path that cannot be stored.
std::optional<std::string> keyPathProblem(std::string_view path);

}  // namespace kestrune::platform
