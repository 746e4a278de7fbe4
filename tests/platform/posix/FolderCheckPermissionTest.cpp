// Folders and files the user may not read, as a user who is not root meets
// them.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/FileSystem.h"
#include "support/BackEndFixtures.h"
#include "support/posix/ReadingAsAUser.h"

using namespace kestrune;
using platform::FolderAccess;

using test::ReadingAsAUser;

TEST(CheckFolder, AFolderTheUserMayNotReadIsUnreadableWithTheSystemsReason) {
    test::TempTree tree;
    ASSERT_EQ(::chmod(tree.root().c_str(), 0755), 0);
    const std::string open = tree.makeFolder("Open");
    const std::string closed = tree.makeFolder("Closed");
    const std::string inside = tree.makeFolder("Shut/Inner");
    const std::string shut = tree.root() + "Shut/";
    ASSERT_EQ(::chmod(closed.c_str(), 0), 0);
    ASSERT_EQ(::chmod(shut.c_str(), 0), 0);
    const std::string file = tree.writeFile("orbisk.exe", "MZ");
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);

    platform::FolderCheck openCheck, closedCheck, innerCheck;
    std::string fileProblem;
    {
        ReadingAsAUser user;
        openCheck = platform::checkFolder(open);
        closedCheck = platform::checkFolder(closed);
        innerCheck = platform::checkFolder(inside);
        fileProblem = platform::fileReadProblem(file);
    }
    ::chmod(closed.c_str(), 0755);
    ::chmod(shut.c_str(), 0755);
    // The user reaches the tree: only what is closed to them is unreadable.
    EXPECT_EQ(openCheck.access, FolderAccess::Listable);
    EXPECT_EQ(closedCheck.access, FolderAccess::Unreadable);
    EXPECT_EQ(closedCheck.reason, "Permission denied");
    // A folder below one that may not be entered cannot even be looked at.
    EXPECT_EQ(innerCheck.access, FolderAccess::Unreadable);
    EXPECT_EQ(innerCheck.reason, "Permission denied");
    EXPECT_EQ(fileProblem, "Permission denied");
}
