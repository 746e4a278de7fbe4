// Folders only POSIX has: without read permission, named by bytes that are
// not UTF-8, and links to folders.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "ui/inventory/ProgramSearchSupport.h"

using namespace kestrune;
using namespace kestrune::test;

namespace {

using P = ProgramId;
namespace fs = std::filesystem;

// Orbisk sits in an open folder beside a folder whose permissions are all cleared; the search must
// pass over the locked one and still finish.
TEST_F(ProgramSearchBadInput, UnreadableFolderIsPassedOver) {
    installProgram(env.tree(), P::Orbisk, "suite/open");
    const QString locked = env.tree().mkdir("suite/locked/inner");
    ::chmod(env.tree().absolute("suite/locked").toLocal8Bit().constData(), 0);
    start();
    expectCleanEnd();
    ::chmod(env.tree().absolute("suite/locked").toLocal8Bit().constData(), 0700);
    EXPECT_EQ(testAccess(*main).programLocation(P::Orbisk), suite + "open/");
}

TEST_F(ProgramSearchBadInput, NamesThatAreNotUtf8AreWalked) {
    suite = env.tree().mkdir("suite") + "/";
    // The bytes 0xFF and 0xFE never occur in UTF-8, so this folder name cannot be decoded as
    // UTF-8.
    const fs::path odd = fs::path(suite.toStdString()) / std::string("bad\xff\xfe name");
    fs::create_directories(odd / "deep");
    fs::copy_file(fixturePath(fixtureFor(P::Orbisk).fixture).toStdString(),
                  odd / "deep" / "orbisk.exe");
    installSuite(env.tree(), "suite", {P::Orbisk});
    start();
    expectCleanEnd();
    const QString location = testAccess(*main).programLocation(P::Orbisk);
    // Only the start and the end of the location are checked; the middle holds the folder name as
    // converted from its bytes.
    EXPECT_TRUE(location.startsWith(suite + "bad")) << location.toStdString();
    EXPECT_TRUE(location.endsWith("/deep/"));
}

TEST_F(ProgramSearchBadInput, FolderLinksAreNotFollowed) {
    installProgram(env.tree(), P::Orbisk, "suite/sub");
    // "up" points to the parent folder and "self" to the suite folder itself; following either
    // link would lead back into folders already searched.
    fs::create_directory_symlink("..", env.tree().absolute("suite/sub/up").toStdString());
    fs::create_directory_symlink(env.tree().absolute("suite").toStdString(),
                                 env.tree().absolute("suite/sub/self").toStdString());
    start();
    expectCleanEnd();
    EXPECT_EQ(testAccess(*main).programLocation(P::Orbisk), suite + "sub/");
    // Each copy is met once: the links lead nowhere new.
    EXPECT_EQ(testAccess(*main).search(P::Orbisk).results().size(), 1u);
}

}  // namespace
