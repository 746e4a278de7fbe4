#include <gtest/gtest.h>

#include "platform/posix/SystemInfoForms.h"

using namespace kestrune;

TEST(SystemInfoForms, KernelReleaseGivesVersionAndBuild) {
    EXPECT_EQ(platform::versionFromRelease("6.1.0-18-amd64"), "6.1");
    EXPECT_EQ(platform::buildFromRelease("6.1.0-18-amd64"), 0u);
    EXPECT_EQ(platform::buildFromRelease("5.15.70000"), 70000u & 0xFFFF);
    EXPECT_EQ(platform::versionFromRelease("7"), "7.0");
    EXPECT_EQ(platform::processorTypeFor("x86_64"), "Intel Pentium");
    EXPECT_EQ(platform::processorTypeFor("i486"), "Intel 486");
}
