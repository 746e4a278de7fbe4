// Why a folder a search starts from yields nothing, and why a file found
// cannot be read: what the program says instead of "not found" or a dash.

#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "support/BackEndFixtures.h"

using namespace kestrune;
using platform::FolderAccess;

TEST(CheckFolder, TellsAMissingFolderAFileAndAListableFolderApart) {
    test::TempTree tree;
    const std::string sep(1, platform::kSeparator);
    const std::string file = tree.writeFile("readme.txt", "x");
    const std::string folder = tree.makeFolder("Suite");
    const struct {
        std::string path;
        FolderAccess access;
    } cases[] = {
        {folder, FolderAccess::Listable},
        {folder.substr(0, folder.size() - 1), FolderAccess::Listable},
        {tree.root() + "Gone" + sep, FolderAccess::Missing},
        {tree.root() + "Gone" + sep + "Deeper" + sep, FolderAccess::Missing},
        {file + sep, FolderAccess::NotAFolder},
        {file, FolderAccess::NotAFolder},
        {file + sep + "Below" + sep, FolderAccess::Missing},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const platform::FolderCheck check = platform::checkFolder(c.path);
        EXPECT_EQ(check.access, c.access);
        EXPECT_EQ(check.reason, "");
    }
}

TEST(FileReadProblem, IsEmptyForAReadableOrMissingFile) {
    test::TempTree tree;
    EXPECT_EQ(platform::fileReadProblem(tree.writeFile("orbisk.exe", "MZ")), "");
    EXPECT_EQ(platform::fileReadProblem(tree.root() + "gone.exe"), "");
}
