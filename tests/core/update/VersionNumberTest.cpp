#include <gtest/gtest.h>

#include "core/inventory/VersionParts.h"
#include "core/update/UpdateCheck.h"
#include "platform/IniFile.h"
#include "support/TempTree.h"

using namespace kestrune;

namespace {

using Reading = VersionNumber::Reading;

struct ReadCase {
    const char* text;
    Reading reading;
    qulonglong major;
    qulonglong minor;
    const char* shown;  // also what the update check cuts as the installed version
};

// clang-format off
const ReadCase kReadCases[] = {
    {"1.5.0.13",               Reading::Read,       1,  5,  "1.5"},
    {"1.12.0.3",               Reading::Read,       1,  12, "1.12"},
    {"10.0",                   Reading::Read,       10, 0,  "10.0"},
    // Commas, as many version records write their file version.
    {"1, 5, 0, 13",            Reading::Read,       1,  5,  "1.5"},
    {"1,5,0,13",               Reading::Read,       1,  5,  "1.5"},
    {"1,6",                    Reading::Read,       1,  6,  "1.6"},
    {"1 , 6",                  Reading::Read,       1,  6,  "1.6"},
    // Whatever follows the minor number is not read.
    {"2.0.1",                  Reading::Read,       2,  0,  "2.0"},
    {"1.7.1",                  Reading::Read,       1,  7,  "1.7"},
    {"1.2 nl.0",               Reading::Read,       1,  2,  "1.2"},
    {"1.5beta.1",              Reading::Read,       1,  5,  "1.5"},
    {" 1.6 ",                  Reading::Read,       1,  6,  "1.6"},
    {"01.05",                  Reading::Read,       1,  5,  "01.05"},
    // A lone major number.
    {"2",                      Reading::Read,       2,  0,  "2"},
    {"15",                     Reading::Read,       15, 0,  "15"},
    {"2 beta",                 Reading::Read,       2,  0,  "2"},
    // The largest number that compares, and one more.
    {"18446744073709551615.1", Reading::Read,       18446744073709551615ULL, 1, "18446744073709551615.1"},
    {"18446744073709551616.1", Reading::Unreadable, 0,  0,  "18446744073709551616.1"},
    {"99999999999999999999.1", Reading::Unreadable, 0,  0,  "99999999999999999999.1"},
    {"1.99999999999999999999", Reading::Unreadable, 0,  0,  "1.99999999999999999999"},
    // No version number in them.
    {"1.",                     Reading::Unreadable, 0,  0,  "1."},
    {"1.beta",                 Reading::Unreadable, 0,  0,  "1.beta"},
    {"1. bet",                 Reading::Unreadable, 0,  0,  "1. bet"},
    {"1.x5",                   Reading::Unreadable, 0,  0,  "1.x5"},
    {"+2.0",                   Reading::Unreadable, 0,  0,  "+2.0"},
    {"-1.5",                   Reading::Unreadable, 0,  0,  "-1.5"},
    {"v1.2.0.0",               Reading::Unreadable, 0,  0,  "v1.2.0.0"},
    {"beta",                   Reading::Unreadable, 0,  0,  "beta"},
    {"\xd9\xa1.\xd9\xa5",      Reading::Unreadable, 0,  0,  "\xd9\xa1.\xd9\xa5"},  // Arabic-Indic digits
    {"",                       Reading::Absent,     0,  0,  ""},
    {"   ",                    Reading::Absent,     0,  0,  ""},
};
// clang-format on

}  // namespace

TEST(VersionNumber, ReadsMajorAndMinorFromEverySpelling) {
    for (const ReadCase& c : kReadCases) {
        SCOPED_TRACE(c.text);
        const VersionNumber version = readVersionNumber(QString::fromUtf8(c.text));
        EXPECT_EQ(version.reading, c.reading);
        EXPECT_EQ(version.major, c.major);
        EXPECT_EQ(version.minor, c.minor);
        EXPECT_EQ(version.shown, QString::fromUtf8(c.shown));
        EXPECT_EQ(cutInstalledVersion(QString::fromUtf8(c.text)), QString::fromUtf8(c.shown));
    }
}

namespace {

struct StatusCase {
    const char* available;  // as the version file gives it
    const char* installed;  // as the update check cut it
    const char* status;
};

// clang-format off
const StatusCase kStatusCases[] = {
    {"1.6",   "1.5",   "Upgrade"},
    {"1.5",   "1.5",   "OK"},
    {"1.4",   "1.5",   "OK"},
    // A patch or second point after the minor number is a release too.
    {"2.0.1", "1.5",   "Upgrade"},
    {"1.7.1", "1.5",   "Upgrade"},
    {"1.5.1", "1.5",   "OK"},
    // Whole numbers: 1.10 is newer than 1.9, 1.05 is 1.5.
    {"1.10",  "1.9",   "Upgrade"},
    {"1.9",   "1.10",  "OK"},
    {"1.12",  "1.10",  "Upgrade"},
    {"1.2",   "1.12",  "OK"},
    {"1.05",  "1.5",   "OK"},
    {"2",     "1.15",  "Upgrade"},
    {"1.6",   "15",    "OK"},
    {"1,6",   "1.5",   "Upgrade"},
    // Nothing to compare: no key, no program found.
    {"n/a",   "1.5",   "OK"},
    {"1.6",   "",      "OK"},
    {"",      "1.5",   "OK"},
    // Given, but no version that compares: never taken for up to date.
    {"99999999999999999999.1", "1.5", "Unreadable"},
    {"1.6",   "99999999999999999999.1", "Unreadable"},
    {"1.x",   "1.5",   "Unreadable"},
    {"+2.0",  "1.5",   "Unreadable"},
    {"1.6",   "1.beta", "Unreadable"},
    {"n/a",   "1.beta", "OK"},
};
// clang-format on

}  // namespace

TEST(VersionNumber, UpdateStatusComparesMajorThenMinor) {
    for (const StatusCase& c : kStatusCases) {
        SCOPED_TRACE(std::string(c.available) + " against " + c.installed);
        EXPECT_EQ(updateStatus(c.available, c.installed), c.status);
    }
}

TEST(UpdateCheck, InstalledVersionIsThatOfAFoundProgramOnly) {
    using Phase = ProgramState::Phase;
    EXPECT_EQ(installedVersion({Phase::Found, "/suite/", "1, 12, 0, 3"}), "1.12");
    EXPECT_EQ(installedVersion({Phase::Found, "/suite/", "1.beta"}), "1.beta");
    EXPECT_EQ(installedVersion({Phase::Found, "/suite/", ""}), "");
    EXPECT_EQ(installedVersion({Phase::NotFound, "", "1.5.0.13"}), "");
    EXPECT_EQ(installedVersion({Phase::Searching, "", "1.5.0.13"}), "");
}

TEST(UpdateCheck, AvailableVersionIsTheRowsKeyInTheVersionsSection) {
    test::TempTree tree;
    const platform::IniFile versions(
        tree.file("version.ini", "[Other]\r\nMirondel=9\r\n[versions]\r\n orbisk = 1.6 \r\n")
            .toStdString());
    EXPECT_EQ(availableVersion(versions, versionRow(1)), "1.6");
    EXPECT_EQ(versionRow(2).program, ProgramId::Mirondel);
    EXPECT_EQ(availableVersion(versions, versionRow(2)), "n/a");
}
