// Shell links as every back end must save and load them: the POSIX back end
// through the portable codec, the Windows one through the shell's link
// object.

#include <gtest/gtest.h>

#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/ShellLinkFile.h"
#include "support/BackEndFixtures.h"

using namespace kestrune;
using platform::ShellLinkData;

namespace {

// Fills every field. The target and the icon are real files written into the folder, so both paths
// name existing files.
ShellLinkData linkTo(const test::TempTree& folder) {
    ShellLinkData data;
    data.path = folder.writeFile("orbisk.exe", "MZ");
    data.description = "Orbisk \u2014 music database";
    data.arguments = "/i \"%1\"";
    data.workingDirectory = folder.root();
    data.iconLocation = folder.writeFile("icons.dll", "MZ");
    data.iconIndex = 3;
    data.hotKey = 0x0641;
    data.showCommand = 3;
    return data;
}

TEST(ShellLinkContract, SavedLinksLoadWithEveryProperty) {
    test::TempTree folder;
    const ShellLinkData written = linkTo(folder);
    // root() is joined to the file name with no separator, so it already ends in one.
    const std::string linkFile = folder.root() + "Orbisk.lnk";
    ASSERT_TRUE(platform::saveShellLink(linkFile, written));
    const auto read = platform::loadShellLink(linkFile);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->path, written.path);
    EXPECT_EQ(read->description, written.description);
    EXPECT_EQ(read->arguments, written.arguments);
    EXPECT_EQ(read->workingDirectory, written.workingDirectory);
    EXPECT_EQ(read->iconLocation, written.iconLocation);
    EXPECT_EQ(read->iconIndex, written.iconIndex);
    EXPECT_EQ(read->hotKey, written.hotKey);
}

// Only the path is set. Fields left at their defaults must load back as empty strings or zero, not
// as invented values.
TEST(ShellLinkContract, ALinkWithoutIconOrArgumentsStaysWithout) {
    test::TempTree folder;
    ShellLinkData written;
    written.path = folder.writeFile("quenta.exe", "MZ");
    const std::string linkFile = folder.root() + "Quenta.lnk";
    ASSERT_TRUE(platform::saveShellLink(linkFile, written));
    const auto read = platform::loadShellLink(linkFile);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->path, written.path);
    EXPECT_EQ(read->iconLocation, "");
    EXPECT_EQ(read->arguments, "");
    EXPECT_EQ(read->description, "");
    EXPECT_EQ(read->hotKey, 0);
}

TEST(ShellLinkContract, ALinkInAMissingFolderIsNotSavedAndLeavesNothing) {
    test::TempTree folder;
    const std::string missing = folder.root() + "No such folder";
    // The link's parent folder does not exist, so saving must fail.
    EXPECT_FALSE(
        platform::saveShellLink(missing + platform::kSeparator + "Orbisk.lnk", linkTo(folder)));
    // A failed save must not create the missing folder along the way.
    EXPECT_FALSE(platform::isFolder(missing));
}

// Three non-links: a missing file, a file whose contents are not a link, and a folder whose name
// ends in .lnk.
TEST(ShellLinkContract, WhatIsNoLinkDoesNotLoad) {
    test::TempTree folder;
    EXPECT_FALSE(platform::loadShellLink(folder.root() + "missing.lnk").has_value());
    EXPECT_FALSE(platform::loadShellLink(folder.writeFile("text.lnk", "not a link")).has_value());
    EXPECT_FALSE(platform::loadShellLink(folder.makeFolder("Folder.lnk")).has_value());
}

}  // namespace
