// Which copy of a version record is read when a file holds several: the
// string table of the first Translation entry, else language-neutral, the
// user's language, U.S. English, the first; and only resource id 1 counts.

#include <gtest/gtest.h>

#include <QJsonObject>
#include <string>
#include <string_view>
#include <vector>

#include "PefileView.h"
#include "TinyImages.h"
#include "platform/PeVersionReader.h"
#include "platform/VersionBlob.h"

using namespace kestrune;
using platform::LanguageId;
using platform::VersionRecord;

namespace {

namespace vb = platform::versionblob;

// Language ids used as the user's language and as copy languages; 0x0407 is 1031 in decimal,
// 0x040C 1036 and 0x0409 1033.
constexpr LanguageId kGerman = 0x0407;
constexpr LanguageId kFrench = 0x040C;
constexpr LanguageId kEnglish = 0x0409;

// Language in the low 16 bits, code page in the high 16: translation(0x0409, 1200) is 0x04B00409,
// and 1200 is 0x4B0, the "04b0" that ends the table keys.
constexpr std::uint32_t translation(std::uint32_t language, std::uint32_t codePage) {
    return language | codePage << 16;
}

// pefile stops at the string table that starts (counted from the record)
// beyond the length of StringFileInfo; tables of more than 92 bytes, the
// offset of StringFileInfo, keep every table before that point.
constexpr std::string_view kLongComment = "so long that pefile reads every table of the record";

// A record whose string tables each name themselves in CompanyName.
std::vector<std::uint8_t> recordWithTables(const std::vector<std::string>& keys,
                                           const std::vector<std::uint32_t>& translations) {
    // Each table's CompanyName is its own key, so the CompanyName read names the table chosen; the
    // long comment keeps every table within pefile's reach.
    std::vector<std::vector<vb::StringEntry>> strings;
    for (const std::string& key : keys)
        strings.push_back({{"CompanyName", key}, {"Comments", kLongComment}});
    std::vector<vb::StringTable> tables;
    for (std::size_t i = 0; i < keys.size(); ++i) tables.push_back({keys[i], strings[i]});
    return vb::toBytes(
        {.fileVersion = {1, 0, 0, 0}, .tables = tables, .translations = translations});
}

// tables holds keys in stored order, translations the Translation entries, user the user's
// language and chosen the key expected in CompanyName.
struct TableCase {
    const char* what;
    std::vector<std::string> tables;
    std::vector<std::uint32_t> translations;
    LanguageId user;
    const char* chosen;
};

// E.g. "then U.S. English": there is no Translation and no neutral key, and the French user has no
// 040C table, so 040904b0 beats the first stored 040104b0; in the last row the only table wins
// though it matches nothing.
const TableCase kTableCases[] = {
    {"the first Translation entry names a later table",
     {"040104b0", "040904b0"},
     {translation(0x0409, 1200)},
     kEnglish,
     "040904b0"},
    {"the named table wins over a neutral one",
     {"000004b0", "040104b0"},
     {translation(0x0401, 1200)},
     kEnglish,
     "040104b0"},
    {"the code page must match as well",
     {"040904e4", "040904b0"},
     {translation(0x0409, 1200)},
     kEnglish,
     "040904b0"},
    {"keys match without regard to letter case",
     {"040104b0", "040904B0"},
     {translation(0x0409, 1200)},
     kEnglish,
     "040904B0"},
    {"only the first Translation entry counts",
     {"040104b0", "040704b0"},
     {translation(0x0410, 1200), translation(0x0407, 1200)},
     kFrench,
     "040104b0"},
    {"a Translation naming no table falls back to neutral",
     {"040104b0", "040904b0", "000004b0"},
     {translation(0x0410, 1200)},
     kEnglish,
     "000004b0"},
    {"without Translation, neutral comes first",
     {"040104b0", "000004e4"},
     {},
     kEnglish,
     "000004e4"},
    {"then the user's language, in any code page",
     {"040104b0", "040904b0", "040704e4"},
     {},
     kGerman,
     "040704e4"},
    {"then U.S. English", {"040104b0", "040704b0", "040904b0"}, {}, kFrench, "040904b0"},
    {"then the first stored", {"040104b0", "040704b0"}, {}, kFrench, "040104b0"},
    {"a key that is no language is taken only as the first",
     {"0409x4b0", "040704b0"},
     {},
     kGerman,
     "040704b0"},
    {"one table is always read", {"041304b0"}, {translation(0x0409, 1200)}, kEnglish, "041304b0"},
};

class TableChoice : public ::testing::TestWithParam<TableCase> {};

// Each case is checked three ways with the same user language: parseVersionBlob on the record
// alone, readEmbeddedVersion on a tiny PE holding it, and pefile on that PE.
TEST_P(TableChoice, ReadsTheTableWindowsShows) {
    const TableCase& c = GetParam();
    const auto record = recordWithTables(c.tables, c.translations);

    VersionRecord fromRecord;
    ASSERT_TRUE(
        platform::parseVersionBlob(record, fromRecord, platform::VersionBlobFormat::Win32, c.user));
    EXPECT_EQ(fromRecord.companyName, c.chosen);

    const auto pe = test::makeTinyPe(record);
    VersionRecord fromFile;
    platform::readEmbeddedVersion(platform::MemorySource(pe.bytes), fromFile, c.user);
    EXPECT_EQ(fromFile.companyName, c.chosen);
    const QJsonObject pefile = test::pefileView(pe.bytes, c.user);
    EXPECT_EQ(pefile["strings"].toObject()["CompanyName"].toString().toStdString(), c.chosen);
}

INSTANTIATE_TEST_SUITE_P(Records, TableChoice, ::testing::ValuesIn(kTableCases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// A resource copy that names itself, e.g. "id 1, 0x0407".
test::TinyResource copy(std::uint32_t id, LanguageId language, std::u16string name = {}) {
    // The language is written in decimal, so kEnglish shows as "id 1, 1033" and 0x0401 as 1025; a
    // named copy shows as "named, L".
    const std::string label = (name.empty() ? "id " + std::to_string(id) : std::string("named")) +
                              ", " + std::to_string(language);
    const std::vector<vb::StringEntry> strings{{"CompanyName", label}};
    const vb::StringTable tables[] = {{"040904b0", strings}};
    // Each copy holds one 040904b0 table and no Translation entries, so CompanyName alone tells
    // which copy was read.
    return {id, std::move(name), language,
            vb::toBytes({.fileVersion = {1, 0, 0, 0}, .tables = tables, .translations = {}})};
}

struct ResourceCase {
    const char* what;
    std::vector<test::TinyResource> resources;
    LanguageId user;
    const char* chosen;  // empty: the file has no record
};

// Only id 1 counts: id 2 or named copies give no record even when they are all the file holds;
// among id 1 copies the order is neutral, the user's language, U.S. English, then the first
// stored.
const ResourceCase kResourceCases[] = {
    {"id 1", {copy(1, kEnglish)}, kEnglish, "id 1, 1033"},
    {"only id 2", {copy(2, kEnglish)}, kEnglish, ""},
    {"only a named record", {copy(0, kEnglish, u"VS_VERSION_INFO")}, kEnglish, ""},
    {"id 2 stored before id 1", {copy(2, kEnglish), copy(1, kEnglish)}, kEnglish, "id 1, 1033"},
    {"a named record beside id 1",
     {copy(1, kGerman), copy(0, kEnglish, u"VERSION")},
     kEnglish,
     "id 1, 1031"},
    {"neutral copy first", {copy(1, 0x0401), copy(1, 0x0000)}, kEnglish, "id 1, 0"},
    {"then the user's language",
     {copy(1, 0x0401), copy(1, kEnglish), copy(1, kGerman)},
     kGerman,
     "id 1, 1031"},
    {"then U.S. English", {copy(1, 0x0401), copy(1, kEnglish)}, kFrench, "id 1, 1033"},
    {"then the first", {copy(1, 0x0401), copy(1, kGerman)}, kFrench, "id 1, 1025"},
};

class ResourceChoice : public ::testing::TestWithParam<ResourceCase> {};

TEST_P(ResourceChoice, ReadsTheCopyWindowsLoads) {
    const ResourceCase& c = GetParam();
    const auto pe = test::makeTinyPe(std::span<const test::TinyResource>(c.resources));
    VersionRecord record;
    const bool found =
        platform::readEmbeddedVersion(platform::MemorySource(pe.bytes), record, c.user);
    EXPECT_EQ(found, *c.chosen != '\0');
    EXPECT_EQ(record.companyName, c.chosen);
    EXPECT_EQ(record.fixedFileVersion[0], found ? 1 : 0);

    // pefile must agree on both whether a record exists and which copy it reads.
    const QJsonObject pefile = test::pefileView(pe.bytes, c.user);
    EXPECT_EQ(pefile["found"].toBool(), found);
    EXPECT_EQ(pefile["strings"].toObject()["CompanyName"].toString().toStdString(), c.chosen);
}

INSTANTIATE_TEST_SUITE_P(TinyPe, ResourceChoice, ::testing::ValuesIn(kResourceCases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

}  // namespace
