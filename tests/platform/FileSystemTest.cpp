/*
 * Checks two file helpers on a scratch tree. Replacing a file inside a folder that does not exist
 * fails, names that folder in the error text and leaves the folder uncreated. Reading a regular
 * file gives its bytes up to an optional byte limit, while a folder or a missing path gives no
 * value.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/FileSystem.h"
#include "support/TempTree.h"

using namespace kestrune;

namespace {

namespace fs = std::filesystem;

TEST(ReplaceFileAtomically, AMissingFolderFailsWithTheReason) {
    test::TempTree tree;
    const std::string file = tree.absolute("none/Orbisk.lnk").toStdString();
    std::string error;
    EXPECT_FALSE(platform::replaceFileAtomically(file, "x", error));
    EXPECT_NE(error.find(tree.absolute("none").toStdString()), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(tree.absolute("none").toStdString()));
}

TEST(ReadRegularFile, ReadsUpToTheLimitAndNothingThatIsNoFile) {
    test::TempTree tree;
    const std::string file = tree.file("winamp.ini", "0123456789").toStdString();
    EXPECT_EQ(platform::readRegularFile(file), "0123456789");
    EXPECT_EQ(platform::readRegularFile(file, 4), "0123");
    // An empty file is still a file: it reads as an empty string, which is not the same as the
    // no-value result below.
    EXPECT_EQ(platform::readRegularFile(tree.file("empty.ini").toStdString()), "");
    EXPECT_FALSE(platform::readRegularFile(tree.mkdir("folder").toStdString()));
    EXPECT_FALSE(platform::readRegularFile(tree.absolute("missing.ini").toStdString()));
    EXPECT_FALSE(platform::openFileSource(tree.absolute("missing.ini").toStdString()));
    const auto source = platform::openFileSource(file);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->size(), 10u);
}

}  // namespace
