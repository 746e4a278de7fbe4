/*
 * Tests path and settings helpers. folderPart keeps a path up to its last separator or colon.
 * IniFile finds a section and key without regard to case, trims values, and reads plain,
 * UTF-8-marked and UTF-16 text from disk or from bytes. Paths names the windowed program beside
 * whichever program runs.
 */
#include <gtest/gtest.h>

#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "support/TempTree.h"

using namespace kestrune;

TEST(FolderPart, KeepsEverythingUpToTheLastSeparatorOrColon) {
    EXPECT_EQ(platform::folderPart("/suite/bin/orbisk.exe"), "/suite/bin/");
    EXPECT_EQ(platform::folderPart("C:orbisk.exe"), "C:");
    EXPECT_EQ(platform::folderPart("orbisk.exe"), "");
}

TEST(IniFile, MatchesSectionAndKeyWithoutRegardToCaseAndTrimsValues) {
    test::TempTree tree;
    // The same key in another section must not be read. The wanted section is lower case, ends its
    // lines with CR LF, and has spaces around the key and the value.
    const QString path =
        tree.file("version.ini", "[Other]\nORBISK=9\n[versions]\r\n orbisk = 1.6 \r\n");
    platform::IniFile ini(path.toStdString());
    EXPECT_EQ(ini.readString("Versions", "ORBISK", "n/a"), "1.6");
    EXPECT_EQ(ini.readString("Versions", "Quenta", "n/a"), "n/a");
    EXPECT_EQ(ini.readString("Missing", "ORBISK", "n/a"), "n/a");
    // A file that cannot be opened gives the default for every lookup.
    EXPECT_EQ(platform::IniFile("/no/such/file.ini").readString("Versions", "ORBISK", "n/a"),
              "n/a");
}

// Kestrune's own links name the windowed program, also when the console
// program beside it runs the check.
TEST(Paths, TheWindowedProgramIsTheOneBesideTheConsoleProgram) {
    const std::string folder = std::string("Programs") + kestrune::platform::kSeparator;
    kestrune::platform::Paths paths;
    paths.executablePath = folder + kestrune::platform::ownExecutableName();
    EXPECT_EQ(paths.windowedProgramPath(), paths.executablePath);
    // Any other program name in the same folder maps to the program's own name in that folder.
    paths.executablePath = folder + "kestrune-report.exe";
    EXPECT_EQ(paths.windowedProgramPath(), folder + kestrune::platform::ownExecutableName());
}

namespace {

// The text in UTF-16, little- or big-endian, after its byte-order mark.
std::string utf16WithMark(const std::string& text, bool bigEndian) {
    // Each char becomes one 16-bit unit with a zero high byte, so only single-byte characters come
    // out as intended.
    std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
    for (const char c : text) {
        const std::string unit{c, '\0'};
        bytes += bigEndian ? std::string{'\0', c} : unit;
    }
    return bytes;
}

}  // namespace

// As Notepad saves them: each is read as the plain file is, from disk or
// from bytes in hand.
TEST(IniFile, ReadsUtf16AndUtf8WithAByteOrderMark) {
    const std::string text = "[Versions]\r\nORBISK=1.6\r\nQuenta = 2.0\r\n";
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"plain", text},
        {"UTF-8 with a mark", "\xEF\xBB\xBF" + text},
        {"UTF-16 little-endian", utf16WithMark(text, false)},
        {"UTF-16 big-endian", utf16WithMark(text, true)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempTree tree;
        const QString path = tree.file("version.ini", QByteArray::fromStdString(c.bytes));
        for (const platform::IniFile& ini :
             {platform::IniFile(path.toStdString()), platform::IniFile::fromBytes(c.bytes)}) {
            EXPECT_TRUE(ini.hasKeys("Versions"));
            EXPECT_EQ(ini.readString("Versions", "ORBISK", "n/a"), "1.6");
            EXPECT_EQ(ini.readString("Versions", "Quenta", "n/a"), "2.0");
        }
    }
    // A value written in UTF-16 comes out as UTF-8.
    const std::string accented =
        utf16WithMark("[Versions]\r\nORBISK=1.6 ", false) + std::string("\xE9\x00", 2);
    EXPECT_EQ(platform::IniFile::fromBytes(accented).readString("Versions", "ORBISK", ""),
              "1.6 \xC3\xA9");
}
