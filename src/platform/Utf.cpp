/*
 * Converts text between UTF-8, UTF-16 and byte strings that need not be valid UTF-8. Every
 * conversion here decodes through nextCodePoint and encodes through appendUtf8. bytesToUtf16 and
 * utf16ToBytes form a pair that carries any byte string through UTF-16: each undecodable byte
 * 0x80..0xFF becomes a lone low surrogate 0xDC80..0xDCFF and comes back as that byte, and
 * holdsExactly checks that the pair returns its input unchanged.
 */
#include "platform/Utf.h"

#include <array>

#include "platform/LittleEndian.h"

namespace kestrune::platform {

namespace {

// Continuation bytes that follow `lead`; -1 when it cannot start a sequence.
int continuationCount(unsigned char lead) {
    // Leads 0x80..0xBF are continuation bytes and 0xF8..0xFF start nothing, so both give -1.
    if (lead >= 0xC0 && lead <= 0xDF) return 1;
    if (lead >= 0xE0 && lead <= 0xEF) return 2;
    if (lead >= 0xF0 && lead <= 0xF7) return 3;
    return -1;
}

// Whether `value`, read from a lead and `extra` continuation bytes, is a
// Unicode scalar value written in its shortest form.
bool isShortestScalar(char32_t value, int extra) {
    constexpr std::array<char32_t, 4> kSmallest = {0, 0x80, 0x800, 0x10000};
    // Each length has a smallest allowed value, so C0 80, which decodes to 0 with one continuation
    // byte, is overlong and fails.
    return value >= kSmallest[extra] && value <= 0x10FFFF && !isSurrogate(value);
}

}  // namespace

char32_t nextCodePoint(std::string_view text, std::size_t& at, Utf8Decoding rule) {
    // The caller must ensure at < text.size(). On any failure, at has moved past the lead byte
    // only, so decoding resumes at the next byte.
    const auto lead = static_cast<unsigned char>(text[at++]);
    if (lead < 0x80) return lead;
    const int extra = continuationCount(lead);
    if (extra < 0 || at + extra > text.size()) return kReplacementCharacter;
    // Keeps the lead's payload bits, masked by 0x1F, 0x0F or 0x07 for one, two or three
    // continuation bytes.
    char32_t value = lead & (0x3F >> extra);
    for (int i = 0; i < extra; ++i) {
        const auto next = static_cast<unsigned char>(text[at + i]);
        if ((next & 0xC0) != 0x80) return kReplacementCharacter;
        value = (value << 6) | (next & 0x3F);
    }
    // Lenient decoding accepts overlong forms, surrogates and values above 0x10FFFF; bytesToUtf16
    // then applies its own check.
    if (rule == Utf8Decoding::Strict && !isShortestScalar(value, extra))
        return kReplacementCharacter;
    at += extra;
    return value;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::u16string utf8ToUtf16(std::string_view text, Utf8Decoding rule) {
    std::u16string result;
    result.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const char32_t c = nextCodePoint(text, at, rule);
        // Above U+FFFF a surrogate pair is written, so U+1F600 becomes 0xD83D 0xDE00.
        if (c < 0x10000) {
            result += static_cast<char16_t>(c);
        } else {
            result += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
            result += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
        }
    }
    return result;
}

std::string utf16ToUtf8(std::u16string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (isHighSurrogate(unit) && i + 1 < text.size() && isLowSurrogate(text[i + 1])) {
            appendUtf8(result, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (text[++i] - 0xDC00));
        } else if (isSurrogate(unit)) {
            appendUtf8(result, kReplacementCharacter);
        } else {
            appendUtf8(result, unit);
        }
    }
    return result;
}

namespace {

void appendUnit(std::u16string& out, char32_t c) {
    if (c < 0x10000) {
        out += static_cast<char16_t>(c);
    } else {
        out += static_cast<char16_t>(0xD800 + ((c - 0x10000) >> 10));
        out += static_cast<char16_t>(0xDC00 + ((c - 0x10000) & 0x3FF));
    }
}

constexpr char16_t kEscapeBase = 0xDC00;

}  // namespace

std::u16string bytesToUtf16(std::string_view text) {
    std::u16string units;
    units.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        std::size_t next = at;
        // next - at gives the bytes consumed. A failed decode consumes one, which makes extra 0
        // for a lead of 0x80 or more.
        const char32_t c = nextCodePoint(text, next, Utf8Decoding::Lenient);
        const int extra = static_cast<int>(next - at) - 1;
        const bool decoded = lead < 0x80 || extra > 0;
        // Encoded surrogates of three bytes are kept as the units they name, even though Strict
        // decoding refuses them.
        if (decoded && (isShortestScalar(c, extra) || (extra == 2 && isSurrogate(c)))) {
            appendUnit(units, c);
            at = next;
        } else {
            // A byte in 0x80..0xFF becomes a unit in 0xDC80..0xDCFF, so a lone 0xE9 becomes
            // 0xDCE9.
            units += static_cast<char16_t>(kEscapeBase + lead);
            ++at;
        }
    }
    return units;
}

std::string utf16ToBytes(std::u16string_view units) {
    std::string result;
    result.reserve(units.size());
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t unit = units[i];
        if (isHighSurrogate(unit) && i + 1 < units.size() && isLowSurrogate(units[i + 1])) {
            appendUtf8(result, 0x10000 + ((char32_t(unit) - 0xD800) << 10) + (units[++i] - 0xDC00));
        } else if (unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xFF) {
            result += static_cast<char>(unit - kEscapeBase);
        } else {
            appendUtf8(result, unit);
        }
    }
    return result;
}

bool holdsExactly(std::string_view text) {
    // False when the round trip changes the bytes. ED B2 80, for example, decodes to the surrogate
    // 0xDC80 and comes back as the single byte 0x80.
    return utf16ToBytes(bytesToUtf16(text)) == text;
}

// A sequence is four bytes at most: only the last three can be an unfinished one.
std::size_t completeUtf8Length(std::string_view text) {
    const std::size_t size = text.size();
    for (std::size_t back = 1; back <= 3 && back <= size; ++back) {
        const auto byte = static_cast<unsigned char>(text[size - back]);
        if ((byte & 0xC0) == 0x80) continue;  // a continuation byte: its lead is further back
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC0 ? 2 : 1;
        // For "a" E2 82, the lead E2 sits two bytes back and needs three, so the result is 1. When
        // no lead appears within three bytes, the full size is returned.
        return length > back ? size - back : size;
    }
    return size;
}

std::u16string utf16leUnits(std::span<const unsigned char> bytes) {
    // An odd trailing byte is dropped.
    std::u16string units(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < units.size(); ++i) units[i] = le16(bytes.data() + 2 * i);
    return units;
}

}  // namespace kestrune::platform
