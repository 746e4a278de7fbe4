// Kestrune.exe's own version record is a VERSIONINFO resource compiled from
// the project version, as the system's version API reads it (its strings:
// VersionRecord.ReadsOurOwnExecutable, which reads through that API here).

#include <gtest/gtest.h>
#include <windows.h>

#include "platform/VersionInfo.h"
#include "platform/win32/WinText.h"
#include "support/win32/WindowsHost.h"

using namespace kestrune;

namespace {

const std::string kProgram = test::nativePath(KESTRUNE_EXECUTABLE_PATH);

TEST(OwnVersionRecord, FixedPartHoldsTheSameNumbers) {
    const std::wstring file = platform::win32::wide(kProgram);
    DWORD ignored = 0;
    std::vector<std::uint8_t> block(::GetFileVersionInfoSizeW(file.c_str(), &ignored));
    ASSERT_FALSE(block.empty());
    ASSERT_TRUE(
        ::GetFileVersionInfoW(file.c_str(), 0, static_cast<DWORD>(block.size()), block.data()));
    void* value = nullptr;
    UINT length = 0;
    ASSERT_TRUE(::VerQueryValueW(block.data(), L"\\", &value, &length));
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
    const std::string fileVersion = std::to_string(HIWORD(fixed->dwFileVersionMS)) + "." +
                                    std::to_string(LOWORD(fixed->dwFileVersionMS)) + "." +
                                    std::to_string(HIWORD(fixed->dwFileVersionLS)) + "." +
                                    std::to_string(LOWORD(fixed->dwFileVersionLS));
    EXPECT_EQ(fileVersion, KESTRUNE_FILE_VERSION);
    EXPECT_EQ(fixed->dwFileType, static_cast<DWORD>(VFT_APP));
    EXPECT_EQ(fixed->dwFileFlags, 0u);
}

}  // namespace
