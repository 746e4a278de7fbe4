#pragma once

#include <optional>
#include <string>

namespace kestrune {

namespace platform {
struct RegValue;
}

// What a command text of the shell starts, read as Windows reads it.
struct CommandText {
    std::string program;    // the file it starts, as written (no quotes)
    std::string arguments;  // what follows it, without the blanks between
    std::string problem;    // why it cannot be read; empty when it can
};

// The longest command line Windows starts, in characters.
inline constexpr std::size_t kMaxCommandLength = 32767;

// A quoted program ends at its closing quote; an unquoted one at the first
// blank after which an existing file ends, as Windows tries longer and longer
// names ("C:\Program Files\x.exe"), else at the first blank.
CommandText readCommandText(const std::string& text);

// %NAME% replaced by the environment variable of that name; names that are
// not set stay as written, as Windows leaves them.
std::string expandEnvironmentStrings(const std::string& text);

// The text of a command value: a string as it stands, an expandable string
// (REG_EXPAND_SZ) with its variables expanded; nothing for another type.
std::optional<std::string> commandValueText(const platform::RegValue& value);

}  // namespace kestrune
