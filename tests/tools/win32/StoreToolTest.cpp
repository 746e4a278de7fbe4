// The store tool on Windows writes the system's registry: what it sets,
// Windows' own reg.exe reads, and what reg.exe adds, it reads.

#include <gtest/gtest.h>
#include <windows.h>

#include "platform/win32/WinText.h"
#include "support/BackEndFixtures.h"
#include "support/win32/TestSandbox.h"
#include "support/win32/WindowsHost.h"

using namespace kestrune;
using test::readWholeFile;
using test::TempTree;

namespace {

const std::string kTool = test::nativePath(KESTRUNE_REG_PATH);

// The tool's output without the line end Windows' text mode gives it.
std::string line(std::string output) {
    while (!output.empty() && (output.back() == '\n' || output.back() == '\r')) output.pop_back();
    return output;
}

// A text as a .reg file writes it: backslashes and quotes escaped.
std::wstring escapedForReg(const std::wstring& text) {
    std::wstring escaped;
    for (const wchar_t c : text) {
        if (c == L'\\' || c == L'"') escaped += L'\\';
        escaped += c;
    }
    return escaped;
}

// The tool and reg.exe work on the machine's registry, below the test's own
// key, which goes with the test.
class StoreTool : public ::testing::Test {
  protected:
    std::string fullKey_ = test::TestSandbox::registryKey() + "\\Tool";

    int tool(const std::string& arguments, std::string* output = nullptr) {
        return test::runCommand("\"" + kTool + "\" " + arguments, output);
    }
    int reg(const std::string& arguments, std::string* output = nullptr) {
        return test::runCommand("reg.exe " + arguments, output);
    }
};

TEST_F(StoreTool, WhatItSetsRegQueryReads) {
    ASSERT_EQ(tool("set " + fullKey_ + " Location string \"C:\\Sonavel Suite\""), 0);
    ASSERT_EQ(tool("set " + fullKey_ + " EditFlags binary 01,00,00,00"), 0);
    ASSERT_EQ(tool("set " + fullKey_ + " Count dword 10"), 0);

    std::string output;
    ASSERT_EQ(reg("query " + fullKey_, &output), 0) << output;
    EXPECT_NE(output.find("Location    REG_SZ    C:\\Sonavel Suite"), std::string::npos) << output;
    EXPECT_NE(output.find("EditFlags    REG_BINARY    01000000"), std::string::npos) << output;
    EXPECT_NE(output.find("Count    REG_DWORD    0xa"), std::string::npos) << output;
}

// Text beyond ASCII reaches the tool as UTF-8 (its code page is UTF-8) and
// the registry as the same characters; reg.exe exports them as UTF-16.
TEST_F(StoreTool, TextItSetsBeyondAsciiIsWhatRegExports) {
    const std::string desktop =
        "C:\\Users\\Jos\u00e9\\\u0420\u0430\u0431\u043e\u0447\u0438\u0439 "
        "\u0441\u0442\u043e\u043b";
    ASSERT_EQ(tool("set " + fullKey_ + " Desktop string \"" + desktop + "\""), 0);

    const TempTree folder;
    const std::string exported = folder.root() + "export.reg";
    ASSERT_EQ(reg("export " + fullKey_ + " \"" + exported + "\" /y"), 0);
    const std::string bytes = readWholeFile(exported);
    const std::wstring expected =
        L"\"Desktop\"=\"" + escapedForReg(platform::win32::wide(desktop)) + L"\"";
    const std::wstring text(reinterpret_cast<const wchar_t*>(bytes.data()), bytes.size() / 2);
    EXPECT_NE(text.find(expected), std::wstring::npos) << platform::win32::narrow(text);
}

TEST_F(StoreTool, WhatRegAddsItReads) {
    const std::string desktop =
        "C:\\Users\\Jos\u00e9\\\u0420\u0430\u0431\u043e\u0447\u0438\u0439 "
        "\u0441\u0442\u043e\u043b";
    ASSERT_EQ(reg("add " + fullKey_ + " /v Desktop /t REG_SZ /d \"" + desktop + "\" /f"), 0);
    ASSERT_EQ(reg("add " + fullKey_ + " /v Flags /t REG_BINARY /d 0100ff /f"), 0);

    std::string output;
    ASSERT_EQ(tool("get " + fullKey_ + " Desktop", &output), 0);
    EXPECT_EQ(line(output), desktop);
    ASSERT_EQ(tool("get " + fullKey_ + " Flags", &output), 0);
    EXPECT_EQ(line(output), "01,00,ff");
    EXPECT_EQ(tool("get " + fullKey_ + " Missing", &output), 1);
}

// On Windows the store is the system's registry, and the help says so.
TEST_F(StoreTool, HelpDescribesTheRegistry) {
    std::string output;
    ASSERT_EQ(tool("--help", &output), 0);
    EXPECT_NE(output.find("Windows registry"), std::string::npos) << output;
    EXPECT_EQ(output.find("XDG_CONFIG_HOME"), std::string::npos) << output;
    EXPECT_EQ(output.find("machine.reg"), std::string::npos) << output;
}

TEST_F(StoreTool, WhatItDeletesIsGoneForRegQuery) {
    ASSERT_EQ(reg("add " + fullKey_ + "\\Sub /v x /t REG_SZ /d y /f"), 0);
    ASSERT_EQ(tool("delete " + fullKey_), 0);
    std::string output;
    EXPECT_NE(reg("query " + fullKey_, &output), 0) << output;
}

}  // namespace
