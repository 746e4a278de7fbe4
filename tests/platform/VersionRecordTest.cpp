/*
 * Checks platform::readVersionRecord and platform::VersionInfo against PE fixtures kept under the
 * "pe/" fixture folder. Each row of kFixtures is read and compared field by field with the JSON
 * that test::pefileView gives for the same file, then with the row's own expected file version and
 * flags. The remaining tests cover which translation is picked, text conversion, the program's own
 * executable, absent files, file attributes and times, case-insensitive path lookup, and how
 * VersionInfo caches by file name.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <array>
#include <cctype>
#include <cstdlib>
#include <string_view>

#include "PefileView.h"
#include "platform/VersionInfo.h"
#include "support/TempTree.h"

using namespace kestrune;
using platform::VersionRecord;

namespace {

// Returns a std::string because readVersionRecord is called with one.
std::string fixture(const char* relative) {
    return test::fixturePath(QString("pe/") + relative).toStdString();
}

// Each kVersionStrings entry pairs a name with a pointer to a VersionRecord string member. The
// loop returns true at the first non-empty member and false only when all are empty.
bool hasStrings(const VersionRecord& record) {
    for (const auto& field : platform::kVersionStrings)
        if (!(record.*field.member).empty()) return true;
    return false;
}

// Covers the version content only, meaning the strings and the three flags, so callers can check
// attributes and times on their own.
void expectNoVersionData(const VersionRecord& record) {
    EXPECT_FALSE(hasStrings(record));
    EXPECT_FALSE(record.preRelease);
    EXPECT_FALSE(record.privateBuild);
    EXPECT_FALSE(record.specialBuild);
}

// Builds a FileTime from whole seconds so it can be compared with times set through QFile.
platform::FileTime fromSeconds(std::int64_t seconds) {
    return platform::FileTime(std::chrono::seconds(seconds));
}

// One row per fixture: the path below "pe/", the expected file version, and the three flags.
struct FixtureCase {
    const char* file;
    const char* fileVersion;  // what the record must say, beside agreeing with pefile
    bool preRelease;
    bool privateBuild;
    bool specialBuild;
};

// An empty fileVersion marks a fixture from which no version data is read. Two rows share the file
// name "user.exe" and differ only by folder, and fixtureName keeps them apart.
const FixtureCase kFixtures[] = {
    {"all-fields/orbisk.exe", "1.5.0.13", true, true, true},
    {"no-record/vendrix.exe", "", false, false, false},
    {"no-resources/quenta.exe", "", false, false, false},
    {"two-translations/talvano.exe", "2.0.0.1", false, false, false},
    {"unmatched-translation/quenta.exe", "3.1", false, false, true},
    // No Translation, Dutch stored before English: U.S. English wins.
    {"no-translation/sleevit.exe", "1.2 en", false, false, false},
    {"commas/mirondel.exe", "1,5,0,13", false, false, false},
    {"dll64/lumeric.dll", "4.2.1.0", true, false, false},
    {"user-950/user.exe", "4.00.950", false, false, false},
    {"user-1998/user.exe", "4.10.1998", false, false, false},
    {"private-build/sleevit.exe", "1.1.0.7", false, true, false},
    {"flags-outside-mask/mirondel.exe", "1.6", true, false, true},
};

class FixtureRecord : public ::testing::TestWithParam<FixtureCase> {};

// The record is checked twice. A wrong value that pefile happens to share still fails against the
// row's own expectation.
TEST_P(FixtureRecord, AgreesWithPefile) {
    const FixtureCase& c = GetParam();
    const std::string path = fixture(c.file);
    const VersionRecord record = platform::readVersionRecord(path);
    const QJsonObject expected = test::pefileView(QString::fromStdString(path));
    // An empty object means no pefile view was produced, so the test stops here instead of
    // comparing against defaults.
    ASSERT_FALSE(expected.isEmpty());

    // pefile names the eight strings itself: each is one of ours, read alike.
    const QJsonObject strings = expected["strings"].toObject();
    // An equal count plus the contains check for every name shows that pefile's set of names is
    // exactly kVersionStrings.
    EXPECT_EQ(strings.size(), static_cast<qsizetype>(platform::kVersionStrings.size()));
    for (const auto& field : platform::kVersionStrings) {
        const QString name =
            QString::fromLatin1(field.name.data(), static_cast<qsizetype>(field.name.size()));
        ASSERT_TRUE(strings.contains(name)) << field.name;
        EXPECT_EQ(record.*field.member, strings[name].toString().toStdString()) << field.name;
    }
    EXPECT_EQ(record.preRelease, expected["preRelease"].toBool());
    EXPECT_EQ(record.privateBuild, expected["privateBuild"].toBool());
    EXPECT_EQ(record.specialBuild, expected["specialBuild"].toBool());
    // Four parts each of the fixed file and product versions, compared as integers.
    for (std::size_t i = 0; i < 4; ++i) {
        const auto at = static_cast<qsizetype>(i);
        EXPECT_EQ(record.fixedFileVersion[i], expected["fixedFileVersion"].toArray()[at].toInt());
        EXPECT_EQ(record.fixedProductVersion[i],
                  expected["fixedProductVersion"].toArray()[at].toInt());
    }

    EXPECT_EQ(record.fileVersion, c.fileVersion);
    EXPECT_EQ(record.preRelease, c.preRelease);
    EXPECT_EQ(record.privateBuild, c.privateBuild);
    EXPECT_EQ(record.specialBuild, c.specialBuild);
    // Every fixture is a regular file, so archive is set and a write time exists even where no
    // version data is read.
    EXPECT_TRUE(record.archive);
    EXPECT_TRUE(record.lastWrite.has_value());
}

// Replaces each character that is not a letter or digit with '_'. For example, "user-950/user.exe"
// becomes "user_950_user_exe", a name gtest accepts.
std::string fixtureName(const ::testing::TestParamInfo<FixtureCase>& info) {
    std::string name;
    for (const char c : std::string_view(info.param.file))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(PeFixtures, FixtureRecord, ::testing::ValuesIn(kFixtures), fixtureName);

// The fixture lists its translations in one order but stores the string tables in another, and the
// values must come from the first listed translation.
TEST(VersionRecord, TakesTheFirstListedTranslationNotTheFirstStoredTable) {
    const VersionRecord record =
        platform::readVersionRecord(fixture("two-translations/talvano.exe"));
    EXPECT_EQ(record.companyName, "Nalvor Inc.");
    EXPECT_EQ(record.fileDescription, "Report printing");
}

TEST(VersionRecord, ConvertsTextToUtf8AsStored) {
    const VersionRecord record = platform::readVersionRecord(fixture("all-fields/orbisk.exe"));
    EXPECT_EQ(record.companyName, "Nalvor Soci\u00e9t\u00e9");
    EXPECT_EQ(record.legalCopyright, "Copyright \u00a9 1999 Nalvor");
    EXPECT_EQ(record.productName, "Sonavel Orbisk \u266b");
}

// The path comes from an environment variable that ctest sets, and the expected versions from
// compile-time macros.
TEST(VersionRecord, ReadsOurOwnExecutable) {
    const char* executable = std::getenv("KESTRUNE_EXECUTABLE");
    ASSERT_NE(executable, nullptr) << "run through ctest";
    const VersionRecord record = platform::readVersionRecord(executable);
    EXPECT_EQ(record.fileVersion, KESTRUNE_FILE_VERSION);
    EXPECT_EQ(record.productVersion, KESTRUNE_VERSION);
    EXPECT_EQ(record.companyName, "Nalvor");
    EXPECT_EQ(record.fileDescription, "Sonavel Kestrune Utility");
    EXPECT_EQ(record.internalName, "Kestrune");
    EXPECT_EQ(record.legalCopyright, "Copyright (C) 2026 Nalvor");
    EXPECT_EQ(record.originalFilename, "Kestrune.exe");
    EXPECT_EQ(record.productName, "Sonavel Kestrune");
    EXPECT_FALSE(record.preRelease || record.privateBuild || record.specialBuild);
}

// The name lies in a fresh temporary folder and is never created, so every attribute must be false
// and all three times empty.
TEST(VersionRecord, MissingFileGivesAnEmptyRecord) {
    test::TempTree tree;
    const VersionRecord record =
        platform::readVersionRecord((tree.folder() + "orbisk.exe").toStdString());
    expectNoVersionData(record);
    EXPECT_FALSE(record.archive || record.hidden || record.readOnly || record.system);
    EXPECT_FALSE(record.created || record.lastAccess || record.lastWrite);
}

TEST(VersionRecord, FileWithoutRecordKeepsAttributesAndTimes) {
    test::TempTree tree;
    const QString path = tree.file("readme.exe", "just text");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // Both times are set explicitly, so the record must carry exactly these second counts.
    const QDateTime written = QDateTime::fromSecsSinceEpoch(981173106);    // 2001-02-03
    const QDateTime accessed = QDateTime::fromSecsSinceEpoch(1015212306);  // 2002-03-04
    ASSERT_TRUE(file.setFileTime(written, QFileDevice::FileModificationTime));
    ASSERT_TRUE(file.setFileTime(accessed, QFileDevice::FileAccessTime));
    file.close();

    const VersionRecord record = platform::readVersionRecord(path.toStdString());
    expectNoVersionData(record);
    EXPECT_TRUE(record.archive);
    EXPECT_FALSE(record.hidden || record.readOnly || record.system);
    EXPECT_EQ(record.lastWrite, fromSeconds(981173106));
    EXPECT_EQ(record.lastAccess, fromSeconds(1015212306));
    // A creation time may be absent. It is checked only when present, and only that it does not
    // lie in the future.
    if (record.created) {
        EXPECT_LE(*record.created, std::chrono::system_clock::now());
    }
}

// A leading dot in the name makes an entry hidden, and mode 0444 makes it read-only; neither stops
// the version data from being read.
TEST(VersionRecord, AttributesFollowNameAndMode) {
    test::TempTree tree;
    QFile::copy(QString::fromStdString(fixture("all-fields/orbisk.exe")),
                tree.absolute(".orbisk.exe"));
    const std::string hidden = tree.absolute(".orbisk.exe").toStdString();
    ::chmod(hidden.c_str(), 0644);
    VersionRecord record = platform::readVersionRecord(hidden);
    EXPECT_TRUE(record.hidden);
    EXPECT_FALSE(record.readOnly);
    EXPECT_EQ(record.fileVersion, "1.5.0.13");

    ::chmod(hidden.c_str(), 0444);
    record = platform::readVersionRecord(hidden);
    EXPECT_TRUE(record.readOnly);
    EXPECT_EQ(record.fileVersion, "1.5.0.13") << "a read-only file is still read";

    // A folder with a dot name is hidden, has no archive attribute, and still has a write time.
    const std::string folder = tree.mkdir(".config").toStdString();
    record = platform::readVersionRecord(folder);
    EXPECT_TRUE(record.hidden);
    EXPECT_FALSE(record.archive) << "a folder is no regular file";
    EXPECT_TRUE(record.lastWrite.has_value());
}

// The file is stored as "Suite/TALVANO.exe" but asked for as "suite/talvano.exe", so each path
// part must be matched regardless of letter case.
TEST(VersionRecord, ResolvesNamesInOtherLetterCase) {
    test::TempTree tree;
    tree.mkdir("Suite");
    QFile::copy(QString::fromStdString(fixture("two-translations/talvano.exe")),
                tree.absolute("Suite/TALVANO.exe"));
    const VersionRecord record =
        platform::readVersionRecord((tree.folder() + "suite/talvano.exe").toStdString());
    EXPECT_EQ(record.fileVersion, "2.0.0.1");
}

// VersionInfo reads again only when the name changes. Replacing the file under the same name keeps
// the old data, while switching to another name and back reads the new contents.
TEST(VersionInfo, SettingTheSameNameAgainReadsNothing) {
    test::TempTree tree;
    const QString path = tree.absolute("user.exe");
    const QString other = tree.absolute("other.exe");
    QFile::copy(QString::fromStdString(fixture("user-950/user.exe")), path);
    QFile::copy(QString::fromStdString(fixture("user-1998/user.exe")), other);

    platform::VersionInfo reader;
    reader.setRetrieveFilename(path.toStdString());
    EXPECT_EQ(reader.record().fileVersion, "4.00.950");

    QFile::remove(path);
    QFile::copy(QString::fromStdString(fixture("user-1998/user.exe")), path);
    reader.setRetrieveFilename(path.toStdString());
    EXPECT_EQ(reader.record().fileVersion, "4.00.950") << "same name: the old data stays";

    reader.setRetrieveFilename(other.toStdString());
    EXPECT_EQ(reader.record().fileVersion, "4.10.1998");
    reader.setRetrieveFilename(path.toStdString());
    EXPECT_EQ(reader.record().fileVersion, "4.10.1998");
    EXPECT_EQ(reader.retrieveFilename(), path.toStdString());
}

}  // namespace
