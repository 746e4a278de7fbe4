// Links written through the shell's own link object are read back by the
// portable reader and by lnkinfo; links written by the portable writer load
// through the shell's link object. Both must carry the same properties.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <ostream>
#include <sstream>

#include "platform/LittleEndian.h"
#include "platform/ShellLinkFile.h"
#include "support/BackEndFixtures.h"
#include "support/win32/WindowsHost.h"

using namespace kestrune;
using platform::ShellLinkData;

namespace {

// Where the header keeps the show command (Shell Link format, ShowCommand).
constexpr std::size_t kShowCommandOffset = 0x3C;

struct Sample {
    const char* name;
    std::uint16_t hotKey;
    int showCommand;
    bool withIcon;
};

const Sample kSamples[] = {
    {"maximized_with_icon", 0x0641, 3, true},  // Ctrl+A
    {"minimized_no_icon", 0x0000, 7, false},
    {"normal_alt_f9", 0x0478, 1, true},  // Alt+F9
};

void PrintTo(const Sample& sample, std::ostream* out) {
    *out << sample.name;
}

class LinkCrossCheck : public ::testing::TestWithParam<Sample> {
  protected:
    test::TempTree folder_;

    ShellLinkData sampleLink() const {
        const Sample& sample = GetParam();
        ShellLinkData data;
        data.path = folder_.writeFile("orbisk.exe", "MZ-sample");
        data.description = "Orbisk \u2014 muziekdatabase";
        data.arguments = "/i \"C:\\Music Folder\"";
        data.workingDirectory = folder_.root();
        if (sample.withIcon) {
            data.iconLocation = folder_.root() + "icons.dll";
            data.iconIndex = 7;
        }
        data.hotKey = sample.hotKey;
        data.showCommand = sample.showCommand;
        return data;
    }
};

std::uint32_t showCommandBytes(const std::string& bytes) {
    return bytes.size() >= kShowCommandOffset + 4
               ? platform::le32(reinterpret_cast<const std::uint8_t*>(bytes.data()) +
                                kShowCommandOffset)
               : 0;
}

// A text as the link component takes it: up to the first NUL, as the
// shell's buffers give it. Wine's link object counts each string's
// terminating NUL in its stored length (Windows does not), so the portable
// reader finds that NUL at the end of each text.
std::string upToNul(const std::string& text) {
    return text.substr(0, text.find('\0'));
}

void expectSameProperties(const ShellLinkData& read, const ShellLinkData& written) {
    EXPECT_EQ(upToNul(read.path), written.path);
    EXPECT_EQ(upToNul(read.description), written.description);
    EXPECT_EQ(upToNul(read.arguments), written.arguments);
    EXPECT_EQ(upToNul(read.workingDirectory), written.workingDirectory);
    EXPECT_EQ(upToNul(read.iconLocation), written.iconLocation);
    EXPECT_EQ(read.iconIndex, written.iconIndex);
    EXPECT_EQ(read.hotKey, written.hotKey);
}

// lnkinfo's "Name : value" lines.
std::map<std::string, std::string> lnkinfoOf(const std::string& linkFile) {
    int exitCode = -1;
    const std::string output =
        test::runOnHost("lnkinfo " + test::shellQuoted(test::unixPath(linkFile)), exitCode);
    EXPECT_EQ(exitCode, 0) << output;
    std::map<std::string, std::string> values;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);) {
        const auto colon = line.find(':');
        if (!line.starts_with('\t') || colon == std::string::npos) continue;
        std::string name = line.substr(1, colon - 1);
        while (!name.empty() && (name.back() == ' ' || name.back() == '\t')) name.pop_back();
        std::string value = line.substr(colon + 1);
        if (value.starts_with(' ')) value.erase(0, 1);
        values[name] = value;
    }
    values["(output)"] = output;
    return values;
}

int lnkinfoRelease(const std::string& output) {
    return output.starts_with("lnkinfo ") ? std::atoi(output.c_str() + 8) : 0;
}

std::string showWindowText(int showCommand) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08x", showCommand);
    return text;
}

TEST_P(LinkCrossCheck, WrittenByTheShellIsReadAlikeByThePortableReader) {
    const ShellLinkData written = sampleLink();
    const std::string linkFile = folder_.root() + "Orbisk.lnk";
    ASSERT_TRUE(platform::saveShellLink(linkFile, written));

    const std::string bytes = test::readWholeFile(linkFile);
    const auto read = platform::parseShellLink(reinterpret_cast<const unsigned char*>(bytes.data()),
                                               bytes.size());
    ASSERT_TRUE(read.has_value());
    expectSameProperties(*read, written);
    EXPECT_EQ(read->showCommand, written.showCommand);
    EXPECT_EQ(showCommandBytes(bytes), static_cast<std::uint32_t>(written.showCommand));
}

TEST_P(LinkCrossCheck, WrittenByTheShellIsReadAlikeByLnkinfo) {
    if (!test::underWine()) GTEST_SKIP() << "lnkinfo is a Linux tool: asked under Wine only";
    const ShellLinkData written = sampleLink();
    const std::string linkFile = folder_.root() + "Orbisk.lnk";
    ASSERT_TRUE(platform::saveShellLink(linkFile, written));

    auto info = lnkinfoOf(linkFile);
    ASSERT_TRUE(info.contains("Local path")) << "lnkinfo did not read the link:\n"
                                             << info["(output)"];
    EXPECT_EQ(info["Local path"], written.path);
    EXPECT_EQ(info["Description"], written.description);
    EXPECT_EQ(info["Command line arguments"], written.arguments);
    EXPECT_EQ(info["Working directory"], written.workingDirectory);
    if (written.iconLocation.empty()) {
        EXPECT_FALSE(info.contains("Icon location"));
    } else {
        EXPECT_EQ(info["Icon location"], written.iconLocation);
        EXPECT_EQ(info["Icon index"], std::to_string(written.iconIndex));
    }
    // Releases of lnkinfo before 20191206 print the file size as the show
    // command and the hot key.
    if (lnkinfoRelease(info["(output)"]) >= 20191206) {
        EXPECT_EQ(info["Hot Key value"], std::to_string(written.hotKey));
        EXPECT_EQ(info["Show Window value"], showWindowText(written.showCommand));
    }
}

TEST_P(LinkCrossCheck, WrittenByThePortableWriterLoadsAlikeThroughTheShell) {
    const ShellLinkData written = sampleLink();
    const std::string linkFile = folder_.root() + "Portable.lnk";
    const std::string bytes = platform::encodeShellLink(written, platform::LinkTargetFacts{});
    folder_.writeFile("Portable.lnk", bytes);

    const auto read = platform::loadShellLink(linkFile);
    ASSERT_TRUE(read.has_value());
    expectSameProperties(*read, written);
    // Wine's link object gives back SW_SHOWNORMAL whatever show command the
    // file holds, so under Wine the stored value is checked where the format
    // keeps it (the header's ShowCommand field) instead.
    EXPECT_EQ(showCommandBytes(test::readWholeFile(linkFile)),
              static_cast<std::uint32_t>(written.showCommand));
    if (!test::underWine()) {
        EXPECT_EQ(read->showCommand, written.showCommand);
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, LinkCrossCheck, ::testing::ValuesIn(kSamples),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
