/*
 * Checks the text conversions of platform/Utf.h against tables of inputs and expected outputs:
 * UTF-8 to UTF-16 under the strict and lenient rules, UTF-16 to UTF-8 with unpaired surrogates,
 * single code points to UTF-8, stepping through UTF-8 one code point at a time, little-endian byte
 * pairs to UTF-16 units, and how much of a UTF-8 piece can go out before the next piece arrives.
 * Each parameterised suite names its tests after the row's name field, so a failure points at its
 * row. The round-trip test reuses the UTF-16 table and skips rows that lost information.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "platform/Utf.h"

using namespace kestrune::platform;

namespace {

// U+FFFD as one UTF-16 unit, so rows can build runs of it with std::u16string(n, kFffd).
constexpr char16_t kFffd = 0xFFFD;

// strict is the expected output of both the default and Strict decoding, lenient that of Lenient;
// most rows expect the same from both.
struct Utf8Case {
    const char* name;
    std::string utf8;
    std::u16string strict;
    std::u16string lenient;
};

// A string literal is split where a hex digit follows an escape.
const std::array<Utf8Case, 14> kUtf8Cases = {{
    {"empty", "", u"", u""},
    {"ascii", "Suite 7/a", u"Suite 7/a", u"Suite 7/a"},
    {"twoBytes", "caf\xC3\xA9", u"caf\u00E9", u"caf\u00E9"},
    {"threeBytes",
     "\xE2\x82\xAC"
     "5",
     u"\u20AC5", u"\u20AC5"},
    {"fourBytes", "\xF0\x9D\x84\x9E", {0xD834, 0xDD1E}, {0xD834, 0xDD1E}},
    {"highestScalar", "\xF4\x8F\xBF\xBF", {0xDBFF, 0xDFFF}, {0xDBFF, 0xDFFF}},
    {"loneContinuation",
     "a\x80"
     "b",
     {u'a', kFffd, u'b'},
     {u'a', kFffd, u'b'}},
    {"badLead",
     "a\xFF"
     "b",
     {u'a', kFffd, u'b'},
     {u'a', kFffd, u'b'}},
    {"fiveByteLead", "\xF8\x88\x80\x80\x80", std::u16string(5, kFffd), std::u16string(5, kFffd)},
    {"cutAtTheEnd", "x\xE2\x82", {u'x', kFffd, kFffd}, {u'x', kFffd, kFffd}},
    {"brokenByAscii",
     "\xE2\x82"
     "A",
     {kFffd, kFffd, u'A'},
     {kFffd, kFffd, u'A'}},
    // Not scalar values in shortest form: only the strict rule replaces them.
    {"overlongSlash", "\xC0\xAF", {kFffd, kFffd}, u"/"},
    {"encodedSurrogate", "\xED\xA0\x80", {kFffd, kFffd, kFffd}, {0xD800}},
    {"aboveTheLastPlane", "\xF4\x90\x80\x80", std::u16string(4, kFffd), {0xDC00, 0xDC00}},
}};

class Utf8ToUtf16 : public testing::TestWithParam<Utf8Case> {};

// Decodes once with no mode and once with Strict, so the table also pins Strict as the default;
// e.g. "fiveByteLead" has five bytes and gives five U+FFFD, one for each byte that starts no
// scalar value.
TEST_P(Utf8ToUtf16, StrictReplacesEveryByteThatStartsNoScalarValue) {
    EXPECT_EQ(utf8ToUtf16(GetParam().utf8), GetParam().strict);
    EXPECT_EQ(utf8ToUtf16(GetParam().utf8, Utf8Decoding::Strict), GetParam().strict);
}

// Lenient keeps well-formed but non-shortest sequences: "\xC0\xAF" gives '/' and "\xED\xA0\x80"
// the lone unit 0xD800, where Strict writes one U+FFFD per byte.
TEST_P(Utf8ToUtf16, LenientTakesWellFormedSequencesAsTheyStand) {
    EXPECT_EQ(utf8ToUtf16(GetParam().utf8, Utf8Decoding::Lenient), GetParam().lenient);
}

// The lambda makes each row's name the test's name, so names must be unique and hold only letters,
// digits and '_'.
INSTANTIATE_TEST_SUITE_P(Table, Utf8ToUtf16, testing::ValuesIn(kUtf8Cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct Utf16Case {
    const char* name;
    std::u16string utf16;
    std::string utf8;
};

// U+FFFD in UTF-8, three bytes, appended once for each unpaired surrogate in the rows below.
const std::string kFffdUtf8 = "\xEF\xBF\xBD";

// In twoHighsThenLow a high surrogate pairs only with the unit right after it: the first 0xD800
// meets another high and becomes U+FFFD, and 0xD834 0xDD1E after it still joins into four bytes.
const std::array<Utf16Case, 9> kUtf16Cases = {{
    {"ascii", u"orbisk.exe", "orbisk.exe"},
    {"twoBytes", u"\u00E9t\u00E9", "\xC3\xA9t\xC3\xA9"},
    {"threeBytes", u"\u20AC\uFFFF", "\xE2\x82\xAC\xEF\xBF\xBF"},
    {"pair", {u'a', 0xD834, 0xDD1E}, "a\xF0\x9D\x84\x9E"},
    {"loneHighAtTheEnd", {u'a', 0xD800}, "a" + kFffdUtf8},
    {"loneHighBeforeAscii", {0xD800, u'A'}, kFffdUtf8 + "A"},
    {"loneLow", {0xDC00, u'b'}, kFffdUtf8 + "b"},
    {"pairReversed", {0xDC00, 0xD800}, kFffdUtf8 + kFffdUtf8},
    {"twoHighsThenLow", {0xD800, 0xD834, 0xDD1E}, kFffdUtf8 + "\xF0\x9D\x84\x9E"},
}};

class Utf16ToUtf8 : public testing::TestWithParam<Utf16Case> {};

// A pair joins into one code point, e.g. 0xD834 0xDD1E gives 0x10000 + (0x34 << 10) + 0x11E =
// 0x1D11E, written as F0 9D 84 9E.
TEST_P(Utf16ToUtf8, PairsSurrogatesAndReplacesUnpairedOnes) {
    EXPECT_EQ(utf16ToUtf8(GetParam().utf16), GetParam().utf8);
}

INSTANTIATE_TEST_SUITE_P(Table, Utf16ToUtf8, testing::ValuesIn(kUtf16Cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Utf16ToUtf8, ValidTextSurvivesTheRoundTrip) {
    for (const auto& row : kUtf16Cases) {
        // A row with U+FFFD in its UTF-8 can't come back as the unpaired surrogate it came from,
        // so only lossless rows are compared.
        if (row.utf8.find(kFffdUtf8) != std::string::npos) continue;
        EXPECT_EQ(utf8ToUtf16(row.utf8), row.utf16) << row.name;
    }
}

// The rows sit on each side of a length boundary: 0x7F is the last one-byte value and 0x80 the
// first two-byte one, likewise 0x7FF/0x800 and 0xFFFF/0x10000, and 0x10FFFF is the highest scalar
// value.
TEST(AppendUtf8, UsesTheShortestFormAtEachBoundary) {
    const struct {
        char32_t code;
        std::string utf8;
    } rows[] = {
        {0x00, std::string(1, '\0')},
        {0x7F, "\x7F"},
        {0x80, "\xC2\x80"},
        {0x7FF, "\xDF\xBF"},
        {0x800, "\xE0\xA0\x80"},
        {0xFFFF, "\xEF\xBF\xBF"},
        {0x10000, "\xF0\x90\x80\x80"},
        {0x10FFFF, "\xF4\x8F\xBF\xBF"},
    };
    for (const auto& row : rows) {
        // Starting from "x" checks that appendUtf8 appends instead of replacing the string's
        // contents.
        std::string out = "x";
        appendUtf8(out, row.code);
        EXPECT_EQ(out, "x" + row.utf8) << std::hex << static_cast<std::uint32_t>(row.code);
    }
}

TEST(NextCodePoint, MovesPastASequenceOrOneBadByte) {
    const std::string text = "\xE2\x82\xAC\xE2!";
    std::size_t at = 0;
    EXPECT_EQ(nextCodePoint(text, at), U'\u20AC');
    EXPECT_EQ(at, 3u);
    // The cut lead 0xE2 costs one byte and one U+FFFD, so the '!' that broke its sequence is read
    // next rather than swallowed.
    EXPECT_EQ(nextCodePoint(text, at), kReplacementCharacter);
    EXPECT_EQ(at, 4u);
    EXPECT_EQ(nextCodePoint(text, at), U'!');
    EXPECT_EQ(at, 5u);
}

TEST(Utf16leUnits, ReadsLittleEndianUnitsAndDropsAnOddLastByte) {
    // Pairs read low byte first: 0x41 0x00 gives 'A' and 0x34 0xD8 gives 0xD834; the ninth byte
    // 0x7F has no partner and is dropped.
    const unsigned char bytes[] = {0x41, 0x00, 0x34, 0xD8, 0x1E, 0xDD, 0xAC, 0x20, 0x7F};
    EXPECT_EQ(utf16leUnits(bytes), (std::u16string{u'A', 0xD834, 0xDD1E, 0x20AC}));
    EXPECT_EQ(utf16leUnits({}), u"");
}

}  // namespace

// Text that comes in pieces: a sequence cut at a piece's end waits for the
// rest; anything else goes now.
TEST(CompleteUtf8Length, HoldsBackOnlyASequenceCutAtTheEnd) {
    struct Case {
        std::string text;
        std::size_t complete;
    };
    // complete counts the leading bytes that can go now; e.g. "S\xc3" gives 1, since 0xC3 leads a
    // two-byte sequence cut by the piece's end, while four stray continuations give 5 because no
    // later byte can complete them.
    const Case cases[] = {
        {"", 0},
        {"C:\\S", 4},
        {"S\xc3\xbc", 3},          // ü whole
        {"S\xc3", 1},              // ü cut after its lead
        {"\xe2\x82", 0},           // € cut after two of three
        {"a\xe2\x82\xac", 4},      // € whole
        {"a\xf0\x9f\x8e", 1},      // a four-byte sequence cut after three
        {"a\xf0\x9f\x8e\xb5", 5},  // whole
        {"a\x80\x80\x80\x80", 5},  // stray continuations wait for nothing
        {std::string("a\0", 2), 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(completeUtf8Length(c.text), c.complete);
    }
}
