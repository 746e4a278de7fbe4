#pragma once

// Text conversions for the formats that store UTF-16 (shell links, version
// records, .reg files); inside the platform layer text is UTF-8.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace kestrune::platform {

inline constexpr char32_t kReplacementCharacter = 0xFFFD;

constexpr bool isHighSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
constexpr bool isLowSurrogate(char32_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}
constexpr bool isSurrogate(char32_t unit) {
    return unit >= 0xD800 && unit <= 0xDFFF;
}

// What a UTF-8 decoder does with a sequence that is well formed byte by byte
// but names no Unicode scalar value.
enum class Utf8Decoding {
    // Overlong forms, surrogates and values above U+10FFFF become U+FFFD.
    Strict,
    // Such a sequence gives its value as it stands (up to U+1FFFFF), so a
    // surrogate written in UTF-8 comes out as that UTF-16 unit.
    Lenient,
};

// Decodes the sequence that starts at `at` and moves past it. A byte that
// starts no complete sequence gives U+FFFD and moves on by that one byte.
char32_t nextCodePoint(std::string_view text, std::size_t& at,
                       Utf8Decoding rule = Utf8Decoding::Strict);

// Appends the UTF-8 form of `c`; values from U+10000 up take four bytes.
void appendUtf8(std::string& out, char32_t c);

// Invalid UTF-8 becomes U+FFFD as nextCodePoint decodes it.
std::u16string utf8ToUtf16(std::string_view text, Utf8Decoding rule = Utf8Decoding::Strict);

// Unpaired surrogates become U+FFFD, so the result is always valid UTF-8.
std::string utf16ToUtf8(std::u16string_view text);

// Text as the registry holds it: UTF-16 code units, with the "surrogate
// escape" for bytes that are not valid UTF-8 (each such byte b travels as the
// lone unit U+DC00 + b), so that any path's bytes survive. A surrogate spelt
// in UTF-8 (ED A0 80...) travels as that unit.
std::u16string bytesToUtf16(std::string_view text);
// The reverse: a lone U+DC80..U+DCFF gives its byte back; another lone
// surrogate is spelt in UTF-8 as it stands.
std::string utf16ToBytes(std::u16string_view units);
// Whether the text comes back from UTF-16 byte for byte. Not so for a
// surrogate spelt in UTF-8 that would read back as an escaped byte or pair
// up with the unit after it.
bool holdsExactly(std::string_view text);

// The length of the longest start of `text` that does not end inside a UTF-8
// sequence: what can be decoded now, while the rest of a sequence that text
// arriving in pieces cut may still come.
std::size_t completeUtf8Length(std::string_view text);

// Code units stored little-endian, two bytes each; an odd last byte is dropped.
std::u16string utf16leUnits(std::span<const unsigned char> bytes);

}  // namespace kestrune::platform
