/*
 * Checks the POSIX forms of system facts. A kernel release string is split into a version and a
 * build, and a machine name with a pointer width is mapped to the processor type text Windows
 * would report. The system name is read from os-release text, with a fallback. The last test ties
 * these forms to SystemInfo::current() on the running machine.
 */
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include "platform/SystemInfo.h"
#include "platform/posix/SystemInfoForms.h"

using namespace kestrune;

TEST(SystemInfoForms, KernelReleaseGivesVersionAndBuild) {
    EXPECT_EQ(platform::versionFromRelease("6.1.0-18-amd64"), "6.1");
    EXPECT_EQ(platform::buildFromRelease("6.1.0-18-amd64"), 0u);
    // 70000 does not fit in 16 bits, so the build keeps only its low 16 bits: 70000 - 65536 =
    // 4464.
    EXPECT_EQ(platform::buildFromRelease("5.15.70000"), 70000u & 0xFFFF);
    // A release with only a major number gets a minor of zero.
    EXPECT_EQ(platform::versionFromRelease("7"), "7.0");
}

// What the same machine's Windows tells a program of that many bits.
TEST(SystemInfoForms, ProcessorTypeIsWhatWindowsTellsOnTheSameMachine) {
    struct Case {
        const char* machine;
        int bits;
        const char* type;
    } cases[] = {
        {"x86_64", 64, "8664"},        {"x86_64", 32, "Intel Pentium"},
        {"i686", 32, "Intel Pentium"}, {"i586", 32, "Intel Pentium"},
        {"i486", 32, "Intel 486"},     {"i386", 32, "Intel 386"},
        {"aarch64", 64, "0"},
    };
    // x86_64 reports "8664" only to a 64-bit program and "Intel Pentium" to a 32-bit one, and a
    // machine with no x86 type gives "0".
    for (const Case& c : cases)
        EXPECT_EQ(platform::processorTypeFor(c.machine, c.bits), c.type)
            << c.machine << " " << c.bits;
}

TEST(SystemInfoForms, SystemNameComesFromOsRelease) {
    struct Case {
        const char* osRelease;
        const char* name;
    } cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n",
         "Debian GNU/Linux 12 (bookworm)"},
        {"PRETTY_NAME='Alpine Linux v3.19'\n", "Alpine Linux v3.19"},
        {"# comment\nPRETTY_NAME=Gentoo\n", "Gentoo"},
        {"PRETTY_NAME=\"Say \\\"hi\\\" \\$x\"\n", "Say \"hi\" $x"},
        {"NAME=Fedora\nVERSION=\"39 (Workstation)\"\n", "Fedora 39 (Workstation)"},
        {"NAME=Arch\n", "Arch"},
        {"PRETTY_NAME=\"\"\nID=x\n", "Linux"},
        {"", "Linux"},
    };
    // PRETTY_NAME wins over NAME, in double, single or no quotes, with backslash escapes undone.
    // Without it, NAME and VERSION are joined by a space. An empty PRETTY_NAME or empty text gives
    // the fallback passed as the second argument.
    for (const Case& c : cases)
        EXPECT_EQ(platform::systemNameFrom(c.osRelease, "Linux"), c.name) << c.osRelease;
}

// The About window's first line and the Windows-version line of History
// name the system alike.
TEST(SystemInfoForms, ThePlatformIsTheSystemsOwnName) {
    const platform::SystemInfo current = platform::SystemInfo::current();
    EXPECT_EQ(current.platform, platform::systemName());
    EXPECT_NE(current.platform, "(Unknown)");
    EXPECT_FALSE(current.platform.empty());
    utsname names{};
    ASSERT_EQ(::uname(&names), 0);
    // Only a 64-bit build on x86_64 has one fixed expected type; other machines and widths skip
    // this check.
    if (std::string(names.machine) == "x86_64" && sizeof(void*) == 8) {
        EXPECT_EQ(current.processorType, "8664");
    }
}
