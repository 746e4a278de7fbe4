// Where the update check keeps its files on Windows: with the user's local
// application data, never beside the program (Program Files) or in the
// current folder (the Start menu's shortcut starts in the program's).

#include <gtest/gtest.h>
#include <windows.h>

#include <QFile>
#include <string>

#include "platform/Paths.h"
#include "platform/win32/WinText.h"

using namespace kestrune;

namespace {

// Sets an environment variable for the test's length.
class EnvironmentValue {
  public:
    EnvironmentValue(const wchar_t* name, const wchar_t* value) : name_(name) {
        const wchar_t* before = ::_wgetenv(name);
        if (before) previous_ = before;
        had_ = before != nullptr;
        ::_wputenv_s(name, value ? value : L"");
    }
    ~EnvironmentValue() { ::_wputenv_s(name_, had_ ? previous_.c_str() : L""); }
    EnvironmentValue(const EnvironmentValue&) = delete;
    EnvironmentValue& operator=(const EnvironmentValue&) = delete;

  private:
    const wchar_t* name_;
    std::wstring previous_;
    bool had_ = false;
};

const std::string kProgram = "C:\\Program Files\\Kestrune\\Kestrune.exe";

}  // namespace

TEST(UpdateFilesFolder, IsKestruneBelowTheUsersLocalApplicationData) {
    const EnvironmentValue local(L"LOCALAPPDATA", L"C:\\users\\ana\\AppData\\Local");
    const auto paths = platform::Paths::fromEnvironment(kProgram);
    EXPECT_EQ(paths.versionFileFolder, "C:\\users\\ana\\AppData\\Local\\Kestrune\\");
    EXPECT_EQ(paths.headerFileFolder, paths.versionFileFolder);
}

// Without the variable the shell names the folder; it is never the
// program's nor the current one.
TEST(UpdateFilesFolder, WithoutTheVariableTheShellNamesTheFolder) {
    const EnvironmentValue local(L"LOCALAPPDATA", nullptr);
    const auto paths = platform::Paths::fromEnvironment(kProgram);
    ASSERT_FALSE(paths.versionFileFolder.empty());
    EXPECT_TRUE(paths.versionFileFolder.ends_with("\\Kestrune\\")) << paths.versionFileFolder;
    EXPECT_NE(paths.versionFileFolder, paths.executableFolder());
    EXPECT_EQ(paths.headerFileFolder, paths.versionFileFolder);
}

// --help and the README say where the files are.
TEST(UpdateFilesFolder, HelpAndReadmeNameTheFolder) {
    const std::string folder = "%LOCALAPPDATA%\\Kestrune\\";
    EXPECT_NE(platform::dataLocationsText().find(folder), std::string::npos)
        << platform::dataLocationsText();
    QFile readme(QStringLiteral(KESTRUNE_SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    const QString section = text.section("## Where its data lives", 1).section("\n## ", 0, 0);
    EXPECT_TRUE(section.contains("`" + QString::fromStdString(folder) + "`"));
}
