#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ShellLinkFile.h"
#include "platform/VersionInfo.h"
#include "support/TempTree.h"

using namespace kestrune;

namespace {

namespace fs = std::filesystem;

struct AttributeCase {
    const char* what;
    const char* name;
    bool folder;
    bool writable;
    bool archive, hidden, readOnly;  // as the version panel reads them
    std::uint32_t linkAttributes;    // as a link's header records them
};

// One rule for both readers: a plain file carries the archive flag, as a
// file written on Windows does; FILE_ATTRIBUTE_NORMAL only where no other
// attribute holds.
const AttributeCase kCases[] = {
    {"plain file", "orbisk.exe", false, true, true, false, false, 0x20},
    {"read-only file", "orbisk.exe", false, false, true, false, true, 0x21},
    {"hidden file", ".orbisk.exe", false, true, true, true, false, 0x22},
    {"folder", "Suite", true, true, false, false, false, 0x10},
    {"hidden read-only folder", ".Suite", true, false, false, true, true, 0x13},
};

TEST(FileAttributes, VersionRecordAndLinkHeaderFollowOneRule) {
    for (const AttributeCase& row : kCases) {
        SCOPED_TRACE(row.what);
        test::TempTree tree;
        const std::string path =
            (row.folder ? tree.mkdir(row.name) : tree.file(row.name, "x")).toStdString();
        if (!row.writable)
            fs::permissions(
                path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                fs::perm_options::remove);

        const platform::VersionRecord record = platform::readVersionRecord(path);
        EXPECT_EQ(record.archive, row.archive);
        EXPECT_EQ(record.hidden, row.hidden);
        EXPECT_EQ(record.readOnly, row.readOnly);
        EXPECT_FALSE(record.system);
        const auto facts = platform::linkTargetFacts(path);
        ASSERT_TRUE(facts);
        EXPECT_EQ(facts->attributes, row.linkAttributes);

        fs::permissions(path, fs::perms::owner_write, fs::perm_options::add);
    }
}

}  // namespace
