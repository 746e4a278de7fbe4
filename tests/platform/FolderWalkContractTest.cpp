// The folder walk as every back end must do it: the starting folder first,
// each folder's matches before its subfolders, hidden folders passed over,
// and a stop asked for ends it at once.

#include <gtest/gtest.h>

#include "platform/FolderWalk.h"
#include "platform/Paths.h"
#include "support/BackEndFixtures.h"

using namespace kestrune;

namespace {

struct Recorder : platform::WalkListener {
    std::vector<std::string> events;
    std::size_t stopAfterFolders = std::numeric_limits<std::size_t>::max();
    std::size_t folders = 0;

    bool stopRequested() override { return folders > stopAfterFolders; }
    void folderEntered(const std::string& folder) override {
        ++folders;
        events.push_back("enter " + folder);
    }
    void matchFound(std::size_t mask, const std::string& folder) override {
        events.push_back("match " + std::to_string(mask) + " " + folder);
    }
};

class WalkContract : public ::testing::Test {
  protected:
    test::TempFolder tree_;
    std::string sub_ = tree_.folder("Bin");
    std::string deeper_ = tree_.folder(std::string("Bin") + platform::kSeparator + "Data");
    std::string hidden_ = test::makeHiddenFolder(tree_, "Cache");

    void SetUp() override {
        tree_.file("readme.txt");
        tree_.file(std::string("Bin") + platform::kSeparator + "ORBISK.EXE", "MZ");
        tree_.file(std::string("Bin") + platform::kSeparator + "Data" + platform::kSeparator +
                       "orbisk.exe",
                   "MZ");
        tree_.file(hidden_.substr(tree_.path().size()) + "orbisk.exe", "MZ");
    }
};

TEST_F(WalkContract, MatchesComeBeforeSubfoldersAndHiddenFoldersAreNotEntered) {
    Recorder recorder;
    EXPECT_TRUE(platform::walkFolders(
        {tree_.path()}, {platform::NameMask("orbisk.exe"), platform::NameMask("*.txt")}, recorder));
    EXPECT_EQ(recorder.events, std::vector<std::string>({
                                   "enter " + tree_.path(),
                                   "match 1 " + tree_.path(),
                                   "enter " + sub_,
                                   "match 0 " + sub_,
                                   "enter " + deeper_,
                                   "match 0 " + deeper_,
                               }));
}

// The walk asks before each starting folder and for every entry it looks
// at: a stop asked for once the first folder is entered ends it there.
TEST_F(WalkContract, AStopEndsTheWalkAtItsNextCheck) {
    Recorder recorder;
    recorder.stopAfterFolders = 0;
    EXPECT_FALSE(platform::walkFolders({tree_.path(), tree_.path()},
                                       {platform::NameMask("orbisk.exe")}, recorder));
    EXPECT_EQ(recorder.events, std::vector<std::string>({"enter " + tree_.path()}));
}

TEST_F(WalkContract, AFolderThatCannotBeReadIsPassedOver) {
    Recorder recorder;
    const std::string missing = tree_.path() + "Gone" + platform::kSeparator;
    EXPECT_TRUE(
        platform::walkFolders({missing, sub_}, {platform::NameMask("orbisk.exe")}, recorder));
    EXPECT_EQ(recorder.events,
              std::vector<std::string>({"enter " + missing, "enter " + sub_, "match 0 " + sub_,
                                        "enter " + deeper_, "match 0 " + deeper_}));
}

TEST(SearchFoldersContract, AnEmptyTextIsTheCurrentDrivesRoot) {
    const std::string root = platform::currentDriveRoot();
    ASSERT_FALSE(root.empty());
    EXPECT_EQ(root.back(), platform::kSeparator);
    EXPECT_TRUE(platform::isFolder(root));
    EXPECT_EQ(platform::searchFolders(""), std::vector<std::string>({root}));
}

}  // namespace
