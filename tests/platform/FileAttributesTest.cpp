#include <gtest/gtest.h>

#include <iostream>

#include "platform/ShellLinkFile.h"
#include "platform/VersionInfo.h"
#include "support/BackEndFixtures.h"

using namespace kestrune;

namespace {

struct AttributeCase {
    const char* what;
    const char* name;
    bool folder;
    bool writable;
    bool madeHidden;
    bool archive, hidden, readOnly;  // as the version panel reads them
    std::uint32_t linkAttributes;    // as a link's header records them
};

// One rule for both readers: a plain file carries the archive flag, as a
// file written on Windows does; FILE_ATTRIBUTE_NORMAL only where no other
// attribute holds.
const AttributeCase kCases[] = {
    {"plain file", "orbisk.exe", false, true, false, true, false, false, 0x20},
    {"read-only file", "orbisk.exe", false, false, false, true, false, true, 0x21},
    {"hidden file", "orbisk.exe", false, true, true, true, true, false, 0x22},
    {"folder", "Suite", true, true, false, false, false, false, 0x10},
    {"hidden read-only folder", "Suite", true, false, true, false, true, true, 0x13},
};

TEST(FileAttributes, VersionRecordAndLinkHeaderFollowOneRule) {
    for (const AttributeCase& row : kCases) {
        SCOPED_TRACE(row.what);
        const test::TempTree tree;
        std::string path = row.folder ? (row.madeHidden ? test::makeHiddenFolder(tree, row.name)
                                                        : tree.makeFolder(row.name))
                                      : (row.madeHidden ? test::makeHiddenFile(tree, row.name, "x")
                                                        : tree.writeFile(row.name, "x"));
        if (row.folder) path.pop_back();  // the folder itself, without the separator
        // Wine keeps no read-only attribute on a folder: there the row has
        // nothing to check.
        if (!row.writable && !test::makeReadOnly(path)) {
            std::cout << row.what << ": this system keeps no read-only attribute here\n";
            continue;
        }

        const platform::VersionRecord record = platform::readVersionRecord(path);
        EXPECT_EQ(record.archive, row.archive);
        EXPECT_EQ(record.hidden, row.hidden);
        EXPECT_EQ(record.readOnly, row.readOnly);
        EXPECT_FALSE(record.system);
        const auto facts = platform::linkTargetFacts(path);
        ASSERT_TRUE(facts);
        EXPECT_EQ(facts->attributes, row.linkAttributes);
    }
}

}  // namespace
