// What POSIX keeps of a file that the program rewrites or reaches in other
// letter case.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/FileSystem.h"
#include "platform/posix/RegistryTestSupport.h"
#include "support/TempTree.h"

using namespace kestrune;

namespace {

namespace fs = std::filesystem;

// The first call creates the file and the second replaces it after its mode was narrowed to 0640,
// so a replacement that lost the mode would show a different permission set below.
TEST(ReplaceFileAtomically, WritesNewAndExistingFilesKeepingTheirPermissions) {
    test::TempTree tree;
    const std::string file = tree.absolute("Orbisk.lnk").toStdString();
    std::string error;

    ASSERT_TRUE(platform::replaceFileAtomically(file, "first", error)) << error;
    EXPECT_EQ(test::readWholeFile(file), "first");

    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // Built with an explicit length of seven so the embedded NUL stays in the content, and all
    // seven bytes must read back.
    ASSERT_TRUE(platform::replaceFileAtomically(file, std::string("sec\0ond", 7), error)) << error;
    EXPECT_EQ(test::readWholeFile(file), std::string("sec\0ond", 7));
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    // The tree held only the target file, so exactly one entry means the replacement left no side
    // file in the folder.
    EXPECT_EQ(std::distance(fs::directory_iterator(tree.path().toStdString()), {}), 1)
        << "temporary file left behind";
}

TEST(ResolveCaseInsensitive, FindsAnEntryInOtherLetterCase) {
    test::TempTree tree;
    tree.file("Suite/Bin/TALVANO.exe", "x");
    // The asked path differs from the one on disk only in letter case in every component, and the
    // result must be the spelling on disk.
    const std::string asked = (tree.folder() + "suite/bin/talvano.exe").toStdString();
    EXPECT_EQ(platform::resolveCaseInsensitive(asked),
              (tree.folder() + "Suite/Bin/TALVANO.exe").toStdString());
    // When no entry matches, the path comes back unchanged.
    const std::string missing = (tree.folder() + "Suite/none.exe").toStdString();
    EXPECT_EQ(platform::resolveCaseInsensitive(missing), missing);
}

}  // namespace
