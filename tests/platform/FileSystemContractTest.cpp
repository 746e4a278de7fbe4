// Files and folders as every back end must reach them: attributes and times
// as the version panel shows them, reads that never block, atomic writes,
// folder creation, and names that are long or not ASCII.

#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "platform/FolderWalk.h"
#include "platform/Paths.h"
#include "platform/VersionInfo.h"
#include "support/BackEndFixtures.h"

using namespace kestrune;

namespace {

const std::string kSeparator(1, platform::kSeparator);

struct EntryCounter : platform::WalkListener {
    std::size_t entries = 0;
    bool stopRequested() override { return false; }
    void folderEntered(const std::string&) override {}
    void matchFound(std::size_t, const std::string&) override { ++entries; }
};

TEST(FileSystemContract, APlainFileIsArchiveWithItsTimes) {
    test::TempTree folder;
    const std::string file = folder.writeFile("orbisk.exe", "MZ");
    const platform::VersionRecord record = platform::readVersionRecord(file);
    EXPECT_TRUE(record.archive);
    EXPECT_FALSE(record.hidden);
    EXPECT_FALSE(record.readOnly);
    EXPECT_FALSE(record.system);
    ASSERT_TRUE(record.lastWrite.has_value());
    ASSERT_TRUE(record.lastAccess.has_value());
    if (record.created) {
        EXPECT_LE(*record.created, *record.lastWrite);
    }

    const auto status = platform::fileStatus(file);
    ASSERT_TRUE(status.has_value());
    EXPECT_FALSE(status->folder);
    EXPECT_EQ(status->size, 2u);
}

TEST(FileSystemContract, ReadOnlyAndHiddenAreWhatTheSystemSays) {
    test::TempTree folder;
    const std::string file = folder.writeFile("sleevit.exe", "MZ");
    ASSERT_TRUE(test::makeReadOnly(file));
    EXPECT_TRUE(platform::readVersionRecord(file).readOnly);

    const std::string hidden = test::makeHiddenFolder(folder, "Hidden");
    const auto status = platform::fileStatus(hidden);
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->folder);
    EXPECT_TRUE(status->hidden);
    EXPECT_TRUE(platform::isFolder(hidden));
}

TEST(FileSystemContract, AMissingFileHasNoFactsAndAnEmptyRecord) {
    test::TempTree folder;
    const std::string missing = folder.root() + "missing.exe";
    EXPECT_FALSE(platform::fileStatus(missing).has_value());
    EXPECT_FALSE(platform::isFolder(missing));
    const platform::VersionRecord record = platform::readVersionRecord(missing);
    EXPECT_FALSE(record.archive || record.lastWrite.has_value() || !record.fileVersion.empty());
    EXPECT_FALSE(platform::readRegularFile(missing).has_value());
    EXPECT_EQ(platform::openFileSource(missing), nullptr);
}

TEST(FileSystemContract, OnlyRegularFilesAreReadAndNeverPastTheLimit) {
    test::TempTree folder;
    const std::string file = folder.writeFile("winamp.ini", "[Winamp]\r\nskin=base\r\n");
    EXPECT_EQ(platform::readRegularFile(file), "[Winamp]\r\nskin=base\r\n");
    EXPECT_EQ(platform::readRegularFile(file, 8), "[Winamp]");
    EXPECT_FALSE(platform::readRegularFile(folder.makeFolder("Sub")).has_value());
    EXPECT_EQ(platform::openFileSource(folder.root() + "Sub"), nullptr);

    const auto source = platform::openFileSource(file);
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->size(), 21u);
    char bytes[4] = {};
    EXPECT_EQ(source->readAt(10, bytes, 4), 4u);
    EXPECT_EQ(std::string(bytes, 4), "skin");
    EXPECT_EQ(source->readAt(19, bytes, 4), 2u);
    EXPECT_EQ(source->readAt(40, bytes, 4), 0u);
}

TEST(FileSystemContract, AnAtomicWriteReplacesTheWholeFileAndLeavesNothingBeside) {
    test::TempTree folder;
    const std::string file = folder.root() + "version.ini";
    std::string error;
    ASSERT_TRUE(platform::replaceFileAtomically(file, "first, and longer", error)) << error;
    ASSERT_TRUE(platform::replaceFileAtomically(file, "second", error)) << error;
    EXPECT_EQ(test::readWholeFile(file), "second");
    EXPECT_FALSE(platform::replaceFileAtomically(folder.root() + "No folder" + kSeparator + "x",
                                                 "lost", error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(platform::isFolder(folder.root() + "No folder"));
    // Only the file itself: no temporary file left behind.
    EntryCounter counter;
    platform::walkFolders({folder.root()}, {platform::NameMask("*")}, counter);
    EXPECT_EQ(counter.entries, 1u);
}

TEST(FileSystemContract, FoldersAreCreatedOneLevelOrAllTheWay) {
    test::TempTree folder;
    std::string error;
    const std::string group = folder.root() + "Sonavel";
    EXPECT_EQ(platform::createFolder(group, error), platform::FolderCreation::Created);
    EXPECT_EQ(platform::createFolder(group, error), platform::FolderCreation::Existing);
    EXPECT_EQ(platform::createFolder(folder.root() + "a" + kSeparator + "b", error),
              platform::FolderCreation::Failed);
    EXPECT_FALSE(error.empty());

    const std::string deep = folder.root() + "a" + kSeparator + "b" + kSeparator + "c";
    EXPECT_TRUE(platform::makeFolders(deep));
    EXPECT_TRUE(platform::isFolder(deep));
    EXPECT_TRUE(platform::makeFolders(deep));
}

// One file, however it is reached; copies of it are other files.
TEST(FileSystemContract, TheSameFileIsToldFromACopy) {
    test::TempTree folder;
    const std::string file = folder.writeFile("Suite/Orbisk.exe", "MZ");
    const std::string copy = folder.writeFile("Old/Orbisk.exe", "MZ");
    const std::string otherCase = folder.root() + "Suite" + kSeparator + "ORBISK.EXE";
    const std::string roundabout = folder.root() + "Old" + kSeparator + ".." + kSeparator +
                                   "Suite" + kSeparator + "Orbisk.exe";
    EXPECT_TRUE(platform::sameFile(file, file));
    EXPECT_TRUE(platform::sameFile(file, otherCase));
    EXPECT_TRUE(platform::sameFile(roundabout, file));
    EXPECT_FALSE(platform::sameFile(file, copy));
    EXPECT_FALSE(platform::sameFile(file, folder.root() + "Suite" + kSeparator + "gone.exe"));
    EXPECT_FALSE(platform::sameFile(folder.root() + "gone.exe", folder.root() + "gone.exe"));
}

TEST(FileSystemContract, LongAndNonAsciiPathsWorkLikeAnyOther) {
    test::TempTree folder;
    std::string deep = folder.root();
    for (int level = 0; level < 12; ++level)
        deep += "\u0420\u0430\u0431\u043e\u0447\u0438\u0439 \u0441\u0442\u043e\u043b level " +
                std::to_string(level) + kSeparator;
    ASSERT_GT(deep.size(), 300u);  // past the classic 260-character limit
    ASSERT_TRUE(platform::makeFolders(deep));
    const std::string file = deep + "jos\u00e9.exe";
    std::string error;
    ASSERT_TRUE(platform::replaceFileAtomically(file, "MZ", error)) << error;
    EXPECT_EQ(platform::readRegularFile(file), "MZ");
    const auto status = platform::fileStatus(file);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->size, 2u);
    EXPECT_TRUE(platform::readVersionRecord(file).archive);
}

}  // namespace
