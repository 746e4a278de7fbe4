/*
 * Splits a shell command text into program and arguments the way Windows reads it, and turns a
 * registry command value into that text. readCommandText drops leading blanks and rejects empty or
 * over-long text. It then takes a quoted program up to its closing quote, or hands unquoted text
 * to a split that probes the disk for files. commandValueText passes a plain string through as it
 * is, and decodes and expands an expandable string before it is read.
 */
#include "commands/shellentries/CommandText.h"

#include <QByteArray>
#include <QtGlobal>
#include <span>

#include "platform/FileSystem.h"
#include "platform/Registry.h"
#include "platform/Utf.h"

namespace kestrune {

namespace {

// RegValue carries this type only as otherType under ValueType::Other, so it is matched by number.
constexpr std::uint32_t kRegExpandSz = 2;

// Blanks before `from` are dropped along with the rest of the prefix: ("a  b", 1) gives "b"; text
// that is all blanks gives an empty string.
std::string withoutLeadingBlanks(const std::string& text, std::size_t from = 0) {
    const std::size_t first = text.find_first_not_of(" \t", from);
    return first == std::string::npos ? std::string() : text.substr(first);
}

bool namesFile(const std::string& path) {
    return platform::isRegularFile(platform::resolveCaseInsensitive(path));
}

// Spaces are tried shortest prefix first, so for "C:\Program Files\x.exe -q" the prefix
// "C:\Program" is tried before "C:\Program Files\x.exe", and the first regular file wins. Tabs end
// no candidate here, only the fallback below.
CommandText unquoted(const std::string& text) {
    for (std::size_t blank = text.find(' '); blank != std::string::npos;
         blank = text.find(' ', blank + 1)) {
        const std::string candidate = text.substr(0, blank);
        if (namesFile(candidate)) return {candidate, withoutLeadingBlanks(text, blank), {}};
    }
    const std::size_t blank = text.find_first_of(" \t");
    if (blank == std::string::npos) return {text, {}, {}};
    return {text.substr(0, blank), withoutLeadingBlanks(text, blank), {}};
}

}  // namespace

CommandText readCommandText(const std::string& raw) {
    const std::string text = withoutLeadingBlanks(raw);
    if (text.empty()) return {{}, {}, "the command is empty"};
    if (text.size() > kMaxCommandLength)
        return {{},
                {},
                "the command is " + std::to_string(text.size()) +
                    " characters long; Windows starts none longer than " +
                    std::to_string(kMaxCommandLength)};
    // Only a quote as the first non-blank makes the program quoted.
    if (text.front() != '"') return unquoted(text);
    const std::size_t closing = text.find('"', 1);
    if (closing == std::string::npos)
        return {{}, {}, "the program's name opens a quote that is never closed"};
    // "\"C:\a b\x.exe\" -q" gives program C:\a b\x.exe and arguments "-q"; text right after the
    // closing quote, with no blank between, still counts as arguments.
    return {text.substr(1, closing - 1), withoutLeadingBlanks(text, closing + 1), {}};
}

std::string expandEnvironmentStrings(const std::string& text) {
    std::string out;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t open = text.find('%', at);
        const std::size_t close =
            open == std::string::npos ? std::string::npos : text.find('%', open + 1);
        // With no pair of '%' left, the loop stops and the rest is copied unchanged below.
        if (close == std::string::npos) break;
        out.append(text, at, open - at);
        const std::string name = text.substr(open + 1, close - open - 1);
        if (!name.empty() && qEnvironmentVariableIsSet(name.c_str())) {
            out += qgetenv(name.c_str()).toStdString();
            at = close + 1;
        } else {
            // Not a variable: the first '%' stays, the second may open one.
            out += '%';
            // For "50%%PATH%" the empty name between the first two '%' keeps one '%', and scanning
            // resumes at the second '%', which then opens PATH and expands it.
            at = open + 1;
            continue;
        }
    }
    out.append(text, at, std::string::npos);
    return out;
}

std::optional<std::string> commandValueText(const platform::RegValue& value) {
    if (value.type == platform::ValueType::String) return value.text;
    if (value.type != platform::ValueType::Other || value.otherType != kRegExpandSz)
        return std::nullopt;
    std::u16string units =
        platform::utf16leUnits(std::span(value.bytes.data(), value.bytes.size()));
    // Stored with its terminating zero.
    if (const auto end = units.find(u'\0'); end != std::u16string::npos) units.resize(end);
    // The units are converted to bytes first, so expansion and the later split work on the same
    // byte text as plain string values.
    return expandEnvironmentStrings(platform::utf16ToBytes(units));
}

}  // namespace kestrune
