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

#include "TinyImages.h"
#include "platform/PeVersionReader.h"
#include "platform/VersionInfo.h"
#include "support/TempTree.h"

using namespace kestrune;
using platform::VersionRecord;

namespace {

using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& bytes, std::size_t at, std::uint32_t value) {
    if (bytes.size() < at + 2) bytes.resize(at + 2);
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

void put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    put16(bytes, at, value & 0xFFFF);
    put16(bytes, at + 2, value >> 16);
}

void pad4(Bytes& bytes) {
    bytes.resize((bytes.size() + 3) & ~std::size_t{3}, 0);
}

// ---- the 16-bit record ------------------------------------------------------

// wLength, wValueLength, the key and its NUL, padding to 4, the value, then
// each child at a multiple of 4.
struct Block16 {
    std::string key;
    Bytes value;
    std::vector<Block16> children;

    Bytes bytes() const {
        Bytes out(4, 0);
        for (const char c : key) out.push_back(static_cast<std::uint8_t>(c));
        out.push_back(0);
        pad4(out);
        out.insert(out.end(), value.begin(), value.end());
        for (const Block16& child : children) {
            pad4(out);
            const Bytes inner = child.bytes();
            out.insert(out.end(), inner.begin(), inner.end());
        }
        put16(out, 0, static_cast<std::uint32_t>(out.size()));
        put16(out, 2, static_cast<std::uint32_t>(value.size()));
        return out;
    }
};

struct Table16 {
    std::string key;  // "040904E4"
    std::vector<std::pair<std::string, std::string>> strings;
};

struct Record16 {
    std::array<std::uint16_t, 4> fileVersion{};
    std::array<std::uint16_t, 4> productVersion{};
    std::uint32_t flags = 0;
    std::vector<Table16> tables;
    std::vector<std::uint32_t> translations;  // language | code page << 16

    Bytes bytes() const {
        Bytes fixed(52, 0);
        put32(fixed, 0, 0xFEEF04BD);
        put32(fixed, 4, 0x10000);
        put32(fixed, 8, fileVersion[0] << 16 | fileVersion[1]);
        put32(fixed, 12, fileVersion[2] << 16 | fileVersion[3]);
        put32(fixed, 16, productVersion[0] << 16 | productVersion[1]);
        put32(fixed, 20, productVersion[2] << 16 | productVersion[3]);
        put32(fixed, 24, 0x3F);
        put32(fixed, 28, flags);
        put32(fixed, 32, 0x1);  // VOS_DOS
        put32(fixed, 36, 0x2);  // VFT_DLL
        Block16 root{"VS_VERSION_INFO", fixed, {}};
        Block16 stringInfo{"StringFileInfo", {}, {}};
        for (const Table16& table : tables) {
            Block16 block{table.key, {}, {}};
            for (const auto& [name, text] : table.strings) {
                Bytes value(text.begin(), text.end());
                value.push_back(0);
                block.children.push_back({name, value, {}});
            }
            stringInfo.children.push_back(block);
        }
        root.children.push_back(stringInfo);
        if (!translations.empty()) {
            Bytes value;
            for (std::uint32_t pair : translations) put32(value, value.size(), pair);
            root.children.push_back({"VarFileInfo", {}, {{"Translation", value, {}}}});
        }
        return root.bytes();
    }
};

// ---- the NE file ------------------------------------------------------------

constexpr std::uint16_t kRtVersion = 0x8010;
constexpr std::uint16_t kRtGroupIcon = 0x800E;
constexpr std::uint16_t kVersionId = 0x8001;
constexpr std::size_t kNeHeader = 0x40;
constexpr std::size_t kResourceTable = 0x80;

struct NeResource {
    std::uint16_t type;
    std::uint16_t id;
    Bytes data;
};

struct NeImage {
    Bytes bytes;
    std::size_t versionEntry = 0;  // the resource entry of the first RT_VERSION resource
    std::size_t record = 0;        // where that resource's data starts
};

NeImage makeNe(const std::vector<NeResource>& resources, std::uint16_t shift = 4,
               bool padLast = true) {
    NeImage image;
    Bytes& b = image.bytes;
    b.assign(kResourceTable, 0);
    b[0] = 'M';
    b[1] = 'Z';
    put32(b, 0x3C, kNeHeader);
    b[kNeHeader] = 'N';
    b[kNeHeader + 1] = 'E';
    put16(b, kNeHeader + 0x24, kResourceTable - kNeHeader);

    std::vector<std::uint16_t> types;
    for (const NeResource& r : resources)
        if (std::find(types.begin(), types.end(), r.type) == types.end()) types.push_back(r.type);
    put16(b, kResourceTable, shift);
    struct Placed {
        std::size_t entry;
        const NeResource* resource;
    };
    std::vector<Placed> placed;
    std::size_t at = kResourceTable + 2;
    for (const std::uint16_t type : types) {
        const auto count = std::count_if(resources.begin(), resources.end(),
                                         [&](const NeResource& r) { return r.type == type; });
        put16(b, at, type);
        put16(b, at + 2, static_cast<std::uint32_t>(count));
        at += 8;
        for (const NeResource& r : resources) {
            if (r.type != type) continue;
            put16(b, at + 4, 0x0030);  // moveable, pure
            put16(b, at + 6, r.id);
            placed.push_back({at, &r});
            at += 12;
        }
    }
    put16(b, at, 0);
    const std::size_t residentNames = at + 2;
    put16(b, kNeHeader + 0x26, static_cast<std::uint32_t>(residentNames - kNeHeader));
    const std::string_view names("\x04USER\0\0\0", 8);
    b.insert(b.end(), names.begin(), names.end());

    const std::size_t unit = std::size_t{1} << shift;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const Bytes& data = placed[i].resource->data;
        b.resize((b.size() + unit - 1) / unit * unit, 0);
        const std::size_t units = (data.size() + unit - 1) / unit;
        put16(b, placed[i].entry, static_cast<std::uint32_t>(b.size() / unit));
        put16(b, placed[i].entry + 2, static_cast<std::uint32_t>(units));
        if (placed[i].resource->type == kRtVersion && image.record == 0) {
            image.versionEntry = placed[i].entry;
            image.record = b.size();
        }
        b.insert(b.end(), data.begin(), data.end());
        if (padLast || i + 1 < placed.size()) b.resize(b.size() + units * unit - data.size(), 0);
    }
    return image;
}

const Bytes kIconGroup(20, 0x11);

Record16 windows95User() {
    return {{4, 0, 0, 950},
            {4, 0, 0, 950},
            0,
            {{"040904E4",
              {{"CompanyName", "Nalvor Systems"},
               {"FileDescription", "Windows User API"},
               {"FileVersion", "4.00.950"},
               {"InternalName", "USER"},
               {"LegalCopyright", "Copyright 1981-1995"},
               {"OriginalFilename", "USER.EXE"},
               {"ProductName", "Windows"},
               {"ProductVersion", "4.00.950"}}}},
            {0x0409 | 1252u << 16}};
}

NeImage userExe(const Record16& record = windows95User()) {
    return makeNe({{kRtGroupIcon, 0x8001, kIconGroup}, {kRtVersion, kVersionId, record.bytes()}});
}

VersionRecord readBytes(std::span<const std::uint8_t> bytes) {
    VersionRecord record;
    platform::readEmbeddedVersion(platform::MemorySource(bytes), record);
    return record;
}

const std::vector<std::string VersionRecord::*> kStringMembers = {
    &VersionRecord::companyName,  &VersionRecord::fileDescription, &VersionRecord::fileVersion,
    &VersionRecord::internalName, &VersionRecord::legalCopyright,  &VersionRecord::originalFilename,
    &VersionRecord::productName,  &VersionRecord::productVersion,
};

bool hasStrings(const VersionRecord& record) {
    return std::any_of(kStringMembers.begin(), kStringMembers.end(),
                       [&](auto member) { return !(record.*member).empty(); });
}

// ---- records that read ------------------------------------------------------

struct ReadCase {
    const char* what;
    std::function<NeImage()> make;
    const char* companyName;  // empty: no record
    const char* fileVersion;
    std::array<std::uint16_t, 4> fixedFileVersion;
    bool preRelease, privateBuild, specialBuild;
};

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
    for (std::size_t i = 0; i < kStringMembers.size(); ++i)
        EXPECT_EQ(record.*kStringMembers[i], source.tables[0].strings[i].second);
    EXPECT_EQ(record.fixedProductVersion, source.productVersion);
}

TEST(NeRecord, IsReadFromAFileByTheSharedReader) {
    test::TempTree tree;
    const Bytes bytes = userExe().bytes;
    const QString path =
        tree.file("USER.EXE", QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                         static_cast<qsizetype>(bytes.size())));
    platform::VersionInfo reader;
    reader.setRetrieveFilename((tree.folder() + "user.exe").toStdString());
    EXPECT_EQ(reader.record().fileVersion, "4.00.950");
    EXPECT_EQ(reader.record().productName, "Windows");
    EXPECT_TRUE(reader.record().archive);
}

// ---- bad input --------------------------------------------------------------

// Where the block of `key` starts: its header comes just before its key.
std::size_t blockOf(const NeImage& image, std::string_view key) {
    const auto found = std::search(image.bytes.begin() + static_cast<std::ptrdiff_t>(image.record),
                                   image.bytes.end(), key.begin(), key.end());
    return static_cast<std::size_t>(found - image.bytes.begin()) - 4;
}

enum class Outcome { Nothing, Whole, FlagsOnly };

struct Damage {
    const char* what;
    std::function<void(NeImage&)> apply;
    Outcome outcome;
};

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
    source.flags = 0x02;
    NeImage image = userExe(source);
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
            for (auto member : kStringMembers) EXPECT_EQ(record.*member, whole.*member);
            EXPECT_TRUE(record.preRelease);
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(HandBuilt, NeDamage, ::testing::ValuesIn(kDamage),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

TEST(NeDamage, ReadsWholeStringsOrNothingAtEveryLength) {
    const Bytes bytes = userExe().bytes;
    const VersionRecord whole = readBytes(bytes);
    ASSERT_EQ(whole.fileVersion, "4.00.950");
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        const VersionRecord cut = readBytes(std::span(bytes).first(length));
        for (auto member : kStringMembers) {
            if (!(cut.*member).empty()) {
                EXPECT_EQ(cut.*member, whole.*member);
            }
        }
    }
}

TEST(NeDamage, SurvivesEveryByteDamaged) {
    const Bytes original = userExe().bytes;
    for (std::size_t at = 0; at < original.size(); ++at) {
        for (const std::uint8_t value :
             {std::uint8_t{0x00}, std::uint8_t{0xFF}, std::uint8_t{0x80}}) {
            Bytes bytes = original;
            bytes[at] = value;
            const VersionRecord record = readBytes(bytes);
            for (auto member : kStringMembers)
                ASSERT_LE((record.*member).size(), 3 * platform::kMaxVersionBlob) << at;
        }
    }
}

}  // namespace
