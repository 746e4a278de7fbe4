// The link file as the POSIX back end stores it: written whole beside its
// place and renamed, and only where the user may write (a Windows folder's
// read-only attribute does not stop new files).

#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>

#include "platform/ShellLinkSamples.h"
#include "support/TempTree.h"

using namespace kestrune;
using namespace kestrune::test;
using platform::ShellLinkData;

namespace {

// Every data set is saved to the same path, so from the second pass on each save replaces an
// existing link; the set covers a full link, one with only a path, a path outside ASCII and a
// default-constructed ShellLinkData, and each must load back equal.
TEST(ShellLinkFile, SavesAndLoadsEveryField) {
    test::TempTree tree;
    ShellLinkData sparse;
    sparse.path = "/suite/orbisk.exe";
    ShellLinkData nonAscii = fullLink();
    nonAscii.path = "/home/u/Müziek/日本/orbisk.exe";
    for (const ShellLinkData& data : {fullLink(), sparse, nonAscii, ShellLinkData{}}) {
        const std::string file = tree.absolute("link.lnk").toStdString();
        ASSERT_TRUE(platform::saveShellLink(file, data));
        EXPECT_EQ(platform::loadShellLink(file), data) << data.path;
    }
    // All four saves target link.lnk, so a temporary file left by any of them shows up here as a
    // second entry.
    EXPECT_EQ(entries(tree.path()), QStringList{"link.lnk"}) << "temp file left behind";
}

TEST(ShellLinkFile, ReplacesAnExistingLinkAndLeavesNoTempFile) {
    test::TempTree tree;
    const std::string file = tree.absolute("link.lnk").toStdString();
    ShellLinkData first;
    first.path = "/a/first.exe";
    ASSERT_TRUE(platform::saveShellLink(file, first));
    ASSERT_TRUE(platform::saveShellLink(file, fullLink()));
    EXPECT_EQ(platform::loadShellLink(file), fullLink());
    EXPECT_EQ(entries(tree.path()), QStringList{"link.lnk"});
}

TEST(ShellLinkFile, RefusesAReadOnlyFolder) {
    // Permission bits do not stop root, so the refusal cannot be observed and the test is skipped.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    test::TempTree tree;
    const QString folder = tree.mkdir("locked");
    // Owner read and execute without write: the folder can be entered and listed, but no entry can
    // be created in it.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    EXPECT_FALSE(platform::saveShellLink((folder + "/link.lnk").toStdString(), fullLink()));
    // Write permission comes back before the check, which must find no link and no temporary file
    // left by the failed save.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(entries(folder).isEmpty());
}

}  // namespace
