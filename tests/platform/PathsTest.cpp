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
    const QString path =
        tree.file("version.ini", "[Other]\nORBISK=9\n[versions]\r\n orbisk = 1.6 \r\n");
    platform::IniFile ini(path.toStdString());
    EXPECT_EQ(ini.readString("Versions", "ORBISK", "n/a"), "1.6");
    EXPECT_EQ(ini.readString("Versions", "Quenta", "n/a"), "n/a");
    EXPECT_EQ(ini.readString("Missing", "ORBISK", "n/a"), "n/a");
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
    paths.executablePath = folder + "kestrune-report.exe";
    EXPECT_EQ(paths.windowedProgramPath(), folder + kestrune::platform::ownExecutableName());
}
