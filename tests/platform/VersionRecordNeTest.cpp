// Version records of 16-bit New Executable (NE) files, the format of user.exe
// on Windows 3.x and 9x. No tool here writes NE files, so the tests build them
// byte by byte:
//
//   file offset  contents
//   0x00         MZ header: "MZ"; at 0x3C the offset of the NE header (0x40)
//   0x40         NE header, 64 bytes: "NE"; at +0x24 the resource table's and
//                at +0x26 the resident-name table's offset from the NE header
//   0x80         resource table:
//                  alignment shift (a word): resource offsets and lengths
//                    count units of 1 << shift bytes (16 bytes by default)
//                  per type: type id (a word, 0x8000 | type for a numbered
//                    type, 0x8010 for RT_VERSION), resource count (a word),
//                    4 reserved bytes, then per resource 12 bytes: offset and
//                    length in units, flags, id (0x8000 | id for a number,
//                    0x8001 for VS_VERSION_INFO; else the offset of a name),
//                    2 reserved words
//                  a type id of 0 ends the types
//                resident names: "USER" as a counted string, ordinal 0, and
//                  a 0 byte
//   then         each resource's data at a unit boundary, padded to whole units
//
// The images hold an icon group (a decoy of type 0x800E) before the record.
// The record itself is the 16-bit VS_VERSION_INFO: like the 32-bit one, but
// block headers have no wType, keys and strings are ANSI (Windows-1252), and
// wValueLength counts bytes.

#include <gtest/gtest.h>

#include <QByteArray>
#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "NeImages.h"
#include "TinyImages.h"
#include "platform/PeVersionReader.h"
#include "platform/VersionInfo.h"
#include "support/TempTree.h"

using namespace kestrune;
using platform::VersionRecord;

namespace {

using namespace test::ne;

// Reads from memory with the default user language, dropping the found flag.
VersionRecord readBytes(std::span<const std::uint8_t> bytes) {
    VersionRecord record;
    platform::readEmbeddedVersion(platform::MemorySource(bytes), record);
    return record;
}

// True when any string in kVersionStrings is non-empty; flags are not looked at.
bool hasStrings(const VersionRecord& record) {
    return std::any_of(platform::kVersionStrings.begin(), platform::kVersionStrings.end(),
                       [&](const auto& field) { return !(record.*field.member).empty(); });
}

// ---- records that read ------------------------------------------------------

struct ReadCase {
    // make builds a fresh image on each run; an empty companyName means no record is expected, so
    // found must be false and the fixed version stays all zero.
    const char* what;
    std::function<NeImage()> make;
    const char* companyName;  // empty: no record
    const char* fileVersion;
    std::array<std::uint16_t, 4> fixedFileVersion;
    bool preRelease, privateBuild, specialBuild;
};

// Starts from the Windows 95 user.exe record and changes the fixed part's flags and file version
// and the third string of the first table, which the cases expect back as FileVersion.
Record16 withFlags(std::uint32_t flags, std::array<std::uint16_t, 4> version, const char* text) {
    Record16 record = windows95User();
    record.flags = flags;
    record.fileVersion = version;
    record.tables[0].strings[2].second = text;
    return record;
}

const ReadCase kReadCases[] = {
    {"user.exe of Windows 95",
     [] { return userExe(); },
     "Nalvor Systems",
     "4.00.950",
     {4, 0, 0, 950},
     false,
     false,
     false},
    {"pre-release and special build",
     [] {
         // 0x22 sets the pre-release bit 0x02 and the special-build bit 0x20, leaving private
         // build 0x08 clear.
         return userExe(withFlags(0x22, {4, 10, 0, 1998}, "4.10.1998"));
     },
     "Nalvor Systems",
     "4.10.1998",
     {4, 10, 0, 1998},
     true,
     false,
     true},
    {"private build",
     [] {
         // 0x08 alone gives private build and neither other flag.
         return userExe(withFlags(0x08, {4, 90, 0, 3000}, "4.90.3000"));
     },
     "Nalvor Systems",
     "4.90.3000",
     {4, 90, 0, 3000},
     false,
     true,
     false},
    {"text in Windows-1252",
     [] {
         Record16 record = windows95User();
         // Windows-1252 bytes where Latin-1 differs: 0x80, 0x93 and 0x94 must come out as U+20AC,
         // U+201C and U+201D, and 0xE9 as U+00E9.
         record.tables[0].strings[0].second = "Soci\xE9t\xE9 \x80 \x93x\x94";
         return userExe(record);
     },
     "Soci\u00e9t\u00e9 \u20ac \u201cx\u201d",
     "4.00.950",
     {4, 0, 0, 950},
     false,
     false,
     false},
    {"the first Translation entry names the second table",
     [] {
         Record16 record = windows95User();
         // The German table goes first, but the first Translation entry still names the original
         // table, so its CompanyName is read.
         record.tables.insert(record.tables.begin(),
                              {"040704E4", {{"CompanyName", "Nalvor GmbH"}}});
         return userExe(record);
     },
     "Nalvor Systems",
     "4.00.950",
     {4, 0, 0, 950},
     false,
     false,
     false},
    {"no Translation: the language order, not the first table",
     [] {
         Record16 record = windows95User();
         record.translations.clear();
         // With no Translation entries, a 0x0413 table stored first still loses to the original
         // table through the language order.
         record.tables.insert(record.tables.begin(), {"041304E4", {{"CompanyName", "Nalvor BV"}}});
         return userExe(record);
     },
     "Nalvor Systems",
     "4.00.950",
     {4, 0, 0, 950},
     false,
     false,
     false},
    {"the record alone, in 512-byte units",
     [] {
         // An alignment shift of 9 makes offsets and lengths count 1 << 9 = 512-byte units.
         return makeNe({{kRtVersion, kVersionId, windows95User().bytes()}}, 9);
     },
     "Nalvor Systems",
     "4.00.950",
     {4, 0, 0, 950},
     false,
     false,
     false},
    {"the last resource without its padding",
     [] {
         // Shift 4 gives 16-byte units; false leaves the last resource unpadded, so the file ends
         // inside the record's last unit and the record must still read.
         return makeNe({{kRtGroupIcon, 0x8001, kIconGroup},
                        {kRtVersion, kVersionId, windows95User().bytes()}},
                       4, false);
     },
     "Nalvor Systems",
     "4.00.950",
     {4, 0, 0, 950},
     false,
     false,
     false},
    {"id 1 stored after id 2",
     [] {
         // An id 2 copy with CompanyName "Other" is stored first; reading Nalvor Systems shows
         // that id 1 is picked, not the first stored.
         Record16 other = windows95User();
         other.tables[0].strings[0].second = "Other";
         return makeNe({{kRtVersion, 0x8002, other.bytes()},
                        {kRtVersion, kVersionId, windows95User().bytes()}});
     },
     "Nalvor Systems",
     "4.00.950",
     {4, 0, 0, 950},
     false,
     false,
     false},
    {"only id 2",
     [] {
         return makeNe({{kRtVersion, 0x8002, windows95User().bytes()}});
     },
     "",
     "",
     {},
     false,
     false,
     false},
    {"only a named record",
     // An id without the high bit is the offset of a name in the table.
     [] {
         return makeNe({{kRtVersion, 0x0010, windows95User().bytes()}});
     },
     "",
     "",
     {},
     false,
     false,
     false},
    {"no version resource",
     [] {
         // The icon group alone, so the type list ends without a version type.
         return makeNe({{kRtGroupIcon, 0x8001, kIconGroup}});
     },
     "",
     "",
     {},
     false,
     false,
     false},
};

class NeRecord : public ::testing::TestWithParam<ReadCase> {};

TEST_P(NeRecord, ReadsStringsFixedPartAndFlags) {
    const ReadCase& c = GetParam();
    const NeImage image = c.make();
    VersionRecord record;
    const bool found = platform::readEmbeddedVersion(platform::MemorySource(image.bytes), record);
    // found must be true exactly when a company name is expected.
    EXPECT_EQ(found, *c.companyName != '\0');
    EXPECT_EQ(record.companyName, c.companyName);
    EXPECT_EQ(record.fileVersion, c.fileVersion);
    EXPECT_EQ(record.fixedFileVersion, c.fixedFileVersion);
    EXPECT_EQ(record.preRelease, c.preRelease);
    EXPECT_EQ(record.privateBuild, c.privateBuild);
    EXPECT_EQ(record.specialBuild, c.specialBuild);
}

INSTANTIATE_TEST_SUITE_P(HandBuilt, NeRecord, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(NeRecord, ReadsEveryStringAndTheProductVersion) {
    const VersionRecord record = readBytes(userExe().bytes);
    const Record16 source = windows95User();
    // The lookup below needs one string in the source per field of kVersionStrings, so a mismatch
    // stops the test here.
    ASSERT_EQ(source.tables[0].strings.size(), platform::kVersionStrings.size());
    for (const auto& [name, value] : source.tables[0].strings) {
        const auto field =
            std::find_if(platform::kVersionStrings.begin(), platform::kVersionStrings.end(),
                         [&](const auto& known) { return known.name == name; });
        ASSERT_NE(field, platform::kVersionStrings.end()) << name;
        EXPECT_EQ(record.*field->member, value) << name;
    }
    // The fixed product version must match the source's own, not only the strings.
    EXPECT_EQ(record.fixedProductVersion, source.productVersion);
}

TEST(NeRecord, IsReadFromAFileByTheSharedReader) {
    test::TempTree tree;
    const Bytes bytes = userExe().bytes;
    const QString path =
        tree.file("USER.EXE", QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                         static_cast<qsizetype>(bytes.size())));
    platform::VersionInfo reader;
    // The path given differs in letter case from the name written, and the read must still find
    // the file.
    reader.setRetrieveFilename((tree.folder() + "user.exe").toStdString());
    EXPECT_EQ(reader.record().fileVersion, "4.00.950");
    EXPECT_EQ(reader.record().productName, "Windows");
    EXPECT_TRUE(reader.record().archive);
}

// ---- bad input --------------------------------------------------------------

// Where the block of `key` starts: its header comes just before its key.
std::size_t blockOf(const NeImage& image, std::string_view key) {
    // Searches from the record's start, so keys earlier in the file are not matched; the key must
    // occur in the record, which every caller here ensures.
    const auto found = std::search(image.bytes.begin() + static_cast<std::ptrdiff_t>(image.record),
                                   image.bytes.end(), key.begin(), key.end());
    // Four bytes back are wLength and wValueLength, since the 16-bit header has no wType.
    return static_cast<std::size_t>(found - image.bytes.begin()) - 4;
}

// Nothing: no strings and no pre-release flag; FlagsOnly: the fixed part read but no strings;
// Whole: every string as undamaged, and the flag.
enum class Outcome { Nothing, Whole, FlagsOnly };

struct Damage {
    const char* what;
    std::function<void(NeImage&)> apply;
    Outcome outcome;
};

// Each case rewrites one field of the built image; e.g. the record key without its NUL sets
// wLength to 4 + 10, ending the record inside its 15-character key.
const Damage kDamage[] = {
    {"NE header beyond the file", [](auto& i) { put32(i.bytes, 0x3C, 0xFFFFFFF0); },
     Outcome::Nothing},
    {"NE header cut by the end of the file",
     [](auto& i) { put32(i.bytes, 0x3C, static_cast<std::uint32_t>(i.bytes.size() - 2)); },
     Outcome::Nothing},
    {"no NE signature", [](auto& i) { i.bytes[kNeHeader + 1] = 'X'; }, Outcome::Nothing},
    {"resource table beyond the file", [](auto& i) { put16(i.bytes, kNeHeader + 0x24, 0xFFFF); },
     Outcome::Nothing},
    {"resource table empty (it starts where the names do)",
     [](auto& i) {
         // Copies the resident-name offset at +0x26 into the resource-table offset at +0x24,
         // leaving the table zero bytes long.
         put16(i.bytes, kNeHeader + 0x24,
               i.bytes[kNeHeader + 0x26] | i.bytes[kNeHeader + 0x27] << 8);
     },
     Outcome::Nothing},
    {"absurd alignment shift", [](auto& i) { put16(i.bytes, kResourceTable, 0xFFFF); },
     Outcome::Nothing},
    {"alignment shift that moves the record beyond the file",
     [](auto& i) { put16(i.bytes, kResourceTable, 16); }, Outcome::Nothing},
    {"type count that runs past the table",
     [](auto& i) { put16(i.bytes, kResourceTable + 4, 0xFFFF); }, Outcome::Nothing},
    {"version count that runs past the file",
     [](auto& i) { put16(i.bytes, i.versionEntry - 6, 0xFFFF); }, Outcome::Whole},
    {"type list without its end and without a version",
     [](auto& i) {
         // The version type id at versionEntry - 8 becomes 0x8011, and each 8-byte step after the
         // version entry up to the record becomes type 0x8011 with count 0, so no type id 0 ends
         // the list and no version type remains.
         put16(i.bytes, i.versionEntry - 8, 0x8011);
         for (std::size_t at = i.versionEntry + 12; at + 8 <= i.record; at += 8) {
             put16(i.bytes, at, 0x8011);
             put16(i.bytes, at + 2, 0);
         }
     },
     Outcome::Nothing},
    {"record offset beyond the file", [](auto& i) { put16(i.bytes, i.versionEntry, 0xFFFF); },
     Outcome::Nothing},
    {"record length zero", [](auto& i) { put16(i.bytes, i.versionEntry + 2, 0); },
     Outcome::Nothing},
    {"record shorter than it says", [](auto& i) { put16(i.bytes, i.versionEntry + 2, 1); },
     Outcome::Nothing},
    {"record length beyond the file", [](auto& i) { put16(i.bytes, i.record, 0xFFFF); },
     Outcome::Nothing},
    {"record too short for its header", [](auto& i) { put16(i.bytes, i.record, 3); },
     Outcome::Nothing},
    {"record key without its NUL", [](auto& i) { put16(i.bytes, i.record, 4 + 10); },
     Outcome::Nothing},
    {"record key empty", [](auto& i) { i.bytes[i.record + 4] = 0; }, Outcome::Nothing},
    {"child of length zero", [](auto& i) { put16(i.bytes, blockOf(i, "StringFileInfo"), 0); },
     Outcome::FlagsOnly},
    {"child longer than the record",
     [](auto& i) { put16(i.bytes, blockOf(i, "StringFileInfo"), 0xFFF0); }, Outcome::FlagsOnly},
    {"string value longer than its block",
     [](auto& i) { put16(i.bytes, blockOf(i, "CompanyName") + 2, 0xFFFF); }, Outcome::Whole},
};

class NeDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(NeDamage, ReadsWholeOrNothing) {
    Record16 source = windows95User();
    // Flag 0x02 lets the outcome tell whether the fixed part was read: pre-release with no strings
    // is FlagsOnly.
    source.flags = 0x02;
    NeImage image = userExe(source);
    // The undamaged read is the reference that Whole compares against.
    const VersionRecord whole = readBytes(image.bytes);
    ASSERT_EQ(whole.fileVersion, "4.00.950");
    GetParam().apply(image);
    const VersionRecord record = readBytes(image.bytes);
    switch (GetParam().outcome) {
        case Outcome::Nothing:
            EXPECT_FALSE(hasStrings(record));
            EXPECT_FALSE(record.preRelease);
            break;
        case Outcome::FlagsOnly:
            EXPECT_FALSE(hasStrings(record));
            EXPECT_TRUE(record.preRelease);
            break;
        case Outcome::Whole:
            for (const auto& [name, member] : platform::kVersionStrings)
                EXPECT_EQ(record.*member, whole.*member) << name;
            EXPECT_TRUE(record.preRelease);
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(HandBuilt, NeDamage, ::testing::ValuesIn(kDamage),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// The same prefix check as for the PE fixture, on the hand-built user.exe: any string read from a
// cut copy must equal the whole one.
TEST(NeDamage, ReadsWholeStringsOrNothingAtEveryLength) {
    const Bytes bytes = userExe().bytes;
    const VersionRecord whole = readBytes(bytes);
    ASSERT_EQ(whole.fileVersion, "4.00.950");
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        const VersionRecord cut = readBytes(std::span(bytes).first(length));
        for (const auto& [name, member] : platform::kVersionStrings) {
            if (!(cut.*member).empty()) {
                EXPECT_EQ(cut.*member, whole.*member) << name;
            }
        }
    }
}

// Sets each byte in turn to 0x00, 0xFF and 0x80; the only check is that no string grows past three
// times kMaxVersionBlob.
TEST(NeDamage, SurvivesEveryByteDamaged) {
    const Bytes original = userExe().bytes;
    for (std::size_t at = 0; at < original.size(); ++at) {
        for (const std::uint8_t value :
             {std::uint8_t{0x00}, std::uint8_t{0xFF}, std::uint8_t{0x80}}) {
            Bytes bytes = original;
            bytes[at] = value;
            const VersionRecord record = readBytes(bytes);
            for (const auto& [name, member] : platform::kVersionStrings)
                ASSERT_LE((record.*member).size(), 3 * platform::kMaxVersionBlob) << at;
        }
    }
}

}  // namespace
