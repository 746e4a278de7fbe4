// Version records as every back end must read them, on the committed
// fixtures: the POSIX back end with the portable reader, the Windows one
// with the system's version API.

#include <gtest/gtest.h>

#include <ostream>

#include "platform/VersionInfo.h"
#include "support/BackEndFixtures.h"

using namespace kestrune;
using platform::VersionRecord;

namespace {

// Expected values per fixture; a null companyName leaves that field uncompared for the row.
struct FixtureCase {
    const char* file;
    const char* fileVersion;
    const char* companyName;
    bool preRelease;
    bool privateBuild;
    bool specialBuild;
};

// Rows cover files with no record and with no resources, a version written with commas, a 64-bit
// DLL, two translations, and flags-outside-mask, which expects pre-release and special build set
// but private build clear.
const FixtureCase kFixtures[] = {
    {"all-fields/orbisk.exe", "1.5.0.13", "Nalvor Soci\u00e9t\u00e9", true, true, true},
    {"no-record/vendrix.exe", "", "", false, false, false},
    {"no-resources/quenta.exe", "", "", false, false, false},
    {"two-translations/talvano.exe", "2.0.0.1", "Nalvor Inc.", false, false, false},
    {"commas/mirondel.exe", "1,5,0,13", nullptr, false, false, false},
    {"dll64/lumeric.dll", "4.2.1.0", nullptr, true, false, false},
    {"user-950/user.exe", "4.00.950", nullptr, false, false, false},
    {"user-1998/user.exe", "4.10.1998", nullptr, false, false, false},
    {"private-build/sleevit.exe", "1.1.0.7", nullptr, false, true, false},
    {"flags-outside-mask/mirondel.exe", "1.6", nullptr, true, false, true},
};

// Lets gtest print a row as its file path instead of its raw bytes.
void PrintTo(const FixtureCase& c, std::ostream* out) {
    *out << c.file;
}

class FixtureContract : public ::testing::TestWithParam<FixtureCase> {};

TEST_P(FixtureContract, ReadsTheRecordTheFixtureCarries) {
    const FixtureCase& c = GetParam();
    const VersionRecord record =
        platform::readVersionRecord(test::fixtureFile(std::string("pe/") + c.file));
    EXPECT_EQ(record.fileVersion, c.fileVersion);
    if (c.companyName) {
        EXPECT_EQ(record.companyName, c.companyName);
    }
    EXPECT_EQ(record.preRelease, c.preRelease);
    EXPECT_EQ(record.privateBuild, c.privateBuild);
    EXPECT_EQ(record.specialBuild, c.specialBuild);
    // Every row must report a last-write time, even those with no record.
    EXPECT_TRUE(record.lastWrite.has_value());
}

INSTANTIATE_TEST_SUITE_P(PeFixtures, FixtureContract, ::testing::ValuesIn(kFixtures),
                         [](const auto& info) {
                             std::string name;
                             // Any character that is not a letter or digit becomes '_', since test
                             // names can't hold '/', '-' or '.'.
                             for (const char c : std::string(info.param.file))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

TEST(VersionRecordContract, AFileWithoutRecordKeepsItsAttributesAndTimes) {
    test::TempTree folder;
    const VersionRecord record =
        platform::readVersionRecord(folder.writeFile("plain.exe", "MZ plain"));
    EXPECT_EQ(record.fileVersion, "");
    EXPECT_FALSE(record.preRelease || record.privateBuild || record.specialBuild);
    EXPECT_TRUE(record.archive);
    EXPECT_TRUE(record.lastWrite.has_value());
}

TEST(VersionRecordContract, TheReaderReadsOnlyWhenTheNameChanges) {
    test::TempTree folder;
    const std::string file = folder.writeFile(
        "orbisk.exe", test::readWholeFile(test::fixtureFile("pe/all-fields/orbisk.exe")));
    platform::VersionInfo reader;
    reader.setRetrieveFilename(file);
    EXPECT_EQ(reader.record().fileVersion, "1.5.0.13");
    folder.writeFile("orbisk.exe", "replaced");
    reader.setRetrieveFilename(file);
    EXPECT_EQ(reader.record().fileVersion, "1.5.0.13");
}

}  // namespace
