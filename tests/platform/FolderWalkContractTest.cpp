// The folder walk as every back end must do it: the starting folder first,
// each folder's matches before its subfolders, hidden folders passed over,
// and a stop asked for ends it at once. The walk is portable; what a back end
// supplies is the listing of one folder.

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <tuple>

#include "platform/FolderWalk.h"
#include "platform/Paths.h"
#include "support/BackEndFixtures.h"

using namespace kestrune;

namespace {

// Logs each listener call as text in call order, so a whole walk can be compared with one expected
// list. It asks to stop once more folders have been entered than stopAfterFolders allows.
struct Recorder : platform::WalkListener {
    std::vector<std::string> events;
    // The maximum lets every walk run to its end; zero stops a walk at its first check after the
    // first folder is entered.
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
    test::TempTree tree_;
    // Members are set up in declaration order before SetUp runs, so tree_ already exists when
    // these folders are made. sub_ and deeper_ hold the exact paths the walk is expected to
    // report.
    std::string sub_ = tree_.makeFolder("Bin");
    std::string deeper_ = tree_.makeFolder(std::string("Bin") + platform::kSeparator + "Data");
    // A hidden folder that holds programs: the walk must never enter it, so none of its matches
    // may appear in any recording.
    std::string hidden_ = test::makeHiddenFolder(tree_, "Cache");

    void SetUp() override {
        tree_.writeFile("readme.txt");
        tree_.writeFile(std::string("Bin") + platform::kSeparator + "ORBISK.EXE", "MZ");
        tree_.writeFile(std::string("Bin") + platform::kSeparator + "Data" + platform::kSeparator +
                            "orbisk.exe",
                        "MZ");
        // The hidden folder's path below the tree root, trailing separator kept, because writeFile
        // takes paths relative to that root.
        const std::string hidden = hidden_.substr(tree_.root().size());
        tree_.writeFile(hidden + "orbisk.exe", "MZ");
        tree_.writeFile(hidden + "Deep" + platform::kSeparator + "orbisk.exe", "MZ");
    }
};

TEST_F(WalkContract, MatchesComeBeforeSubfoldersAndHiddenFoldersAreNotEntered) {
    Recorder recorder;
    EXPECT_TRUE(platform::walkFolders(
        {tree_.root()}, {platform::NameMask("orbisk.exe"), platform::NameMask("*.txt")}, recorder));
    // The number after "match" is the index of the mask that hit. readme.txt hits mask 1 in the
    // root, and ORBISK.EXE hits mask 0 in Bin although the mask is written in lower case.
    EXPECT_EQ(recorder.events, std::vector<std::string>({
                                   "enter " + tree_.root(),
                                   "match 1 " + tree_.root(),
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
    // folders becomes 1 on the first entry, which is above 0, so the next check ends the walk. The
    // second, identical starting folder is never entered and walkFolders returns false.
    recorder.stopAfterFolders = 0;
    EXPECT_FALSE(platform::walkFolders({tree_.root(), tree_.root()},
                                       {platform::NameMask("orbisk.exe")}, recorder));
    EXPECT_EQ(recorder.events, std::vector<std::string>({"enter " + tree_.root()}));
}

TEST_F(WalkContract, AFolderThatCannotBeReadIsPassedOver) {
    Recorder recorder;
    const std::string missing = tree_.root() + "Gone" + platform::kSeparator;
    // A starting folder that cannot be read is still reported as entered but gives nothing. The
    // walk then moves on to the next starting folder and still returns true.
    EXPECT_TRUE(
        platform::walkFolders({missing, sub_}, {platform::NameMask("orbisk.exe")}, recorder));
    EXPECT_EQ(recorder.events,
              std::vector<std::string>({"enter " + missing, "enter " + sub_, "match 0 " + sub_,
                                        "enter " + deeper_, "match 0 " + deeper_}));
}

// What a listing said of each entry: name, folder, skip, whether it is a
// regular file.
using Listed = std::tuple<std::string, bool, bool, platform::FileKind>;
constexpr auto kRegular = platform::FileKind::Regular;
constexpr auto kNotRegular = platform::FileKind::NotRegular;

// Keeps every entry a listing reports; returning false from entry asks the listing to stop.
struct ListingRecorder : platform::FolderEntrySink {
    std::vector<Listed> entries;
    std::size_t stopAfter = std::numeric_limits<std::size_t>::max();

    bool entry(const platform::FolderEntry& entry) override {
        entries.emplace_back(std::string(entry.name), entry.folder, entry.skip, entry.file);
        // With stopAfter 1, the first entry makes the size 1, which is not below 1, so the listing
        // stops after exactly one entry.
        return entries.size() < stopAfter;
    }
    // Sorts a copy because the order in which entries are listed is the system's.
    std::vector<Listed> sorted() const {
        auto copy = entries;
        std::sort(copy.begin(), copy.end());
        return copy;
    }
};

TEST_F(WalkContract, ListingOneFolderGivesEveryEntryButDotAndDotDot) {
    tree_.writeFile(std::string("Bin") + platform::kSeparator + "notes.TXT", "x");
    // The hidden folder's bare name: its path with both the root prefix and the trailing separator
    // cut off.
    const std::string hiddenName =
        hidden_.substr(tree_.root().size(), hidden_.size() - tree_.root().size() - 1);
    ListingRecorder recorder;
    const auto boundary = platform::driveBoundary(tree_.root());
    EXPECT_FALSE(boundary.bounded);  // a folder below a drive's root
    EXPECT_EQ(platform::listFolder(tree_.root(), boundary, recorder), platform::Listing::Done);
    // The hidden folder is still listed, marked as a folder to skip. Folders list as NotRegular
    // and files as Regular.
    std::vector<Listed> expected{{"Bin", true, false, kNotRegular},
                                 {"readme.txt", false, false, kRegular},
                                 {hiddenName, true, true, kNotRegular}};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(recorder.sorted(), expected);

    ListingRecorder inner;
    // The boundary found for the root is used again for a folder below it.
    EXPECT_EQ(platform::listFolder(sub_, boundary, inner), platform::Listing::Done);
    EXPECT_EQ(inner.sorted(), std::vector<Listed>({{"Data", true, false, kNotRegular},
                                                   {"ORBISK.EXE", false, false, kRegular},
                                                   {"notes.TXT", false, false, kRegular}}));
}

// Only a file can be a program: a folder of the program's name is entered,
// never found.
TEST(WalkMatches, AFolderNamedLikeTheProgramIsNoMatch) {
    test::TempTree tree;
    // A folder named exactly like the mask, holding a file that does not match. The walk enters it
    // and reports no match anywhere.
    const std::string named = tree.makeFolder("orbisk.exe");
    tree.writeFile(std::string("orbisk.exe") + platform::kSeparator + "readme.txt");
    Recorder recorder;
    EXPECT_TRUE(platform::walkFolders({tree.root()}, {platform::NameMask("orbisk.exe")}, recorder));
    EXPECT_EQ(recorder.events,
              std::vector<std::string>({"enter " + tree.root(), "enter " + named}));
}

TEST_F(WalkContract, ListingEndsWhereTheSinkSaysOrWhenTheFolderCannotBeRead) {
    ListingRecorder first;
    first.stopAfter = 1;
    // A default boundary is passed here. The listing still ends as soon as the sink returns false,
    // and reports Stopped.
    EXPECT_EQ(platform::listFolder(tree_.root(), {}, first), platform::Listing::Stopped);
    EXPECT_EQ(first.entries.size(), 1u);

    ListingRecorder missing;
    EXPECT_EQ(platform::listFolder(tree_.root() + "Gone" + platform::kSeparator, {}, missing),
              platform::Listing::Unreadable);
    EXPECT_TRUE(missing.entries.empty());

    // A file is no folder to list.
    ListingRecorder file;
    // A trailing separator after a file name does not make it a folder that can be listed.
    EXPECT_EQ(platform::listFolder(tree_.root() + "readme.txt" + platform::kSeparator, {}, file),
              platform::Listing::Unreadable);
}

TEST(SearchFoldersContract, AnEmptyTextIsTheCurrentDrivesRoot) {
    // The current drive's root must end with a separator and be a folder, and an empty search text
    // gives exactly that one folder.
    const std::string root = platform::currentDriveRoot();
    ASSERT_FALSE(root.empty());
    EXPECT_EQ(root.back(), platform::kSeparator);
    EXPECT_TRUE(platform::isFolder(root));
    EXPECT_EQ(platform::searchFolders(""), std::vector<std::string>({root}));
}

}  // namespace
