// On every fixture, the system's version API and the portable reader give the
// same strings, fixed part and release flags.

#include <gtest/gtest.h>
#include <windows.h>

#include <array>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>

#include "platform/FileSystem.h"
#include "platform/LittleEndian.h"
#include "platform/NeImages.h"
#include "platform/PeVersionReader.h"
#include "platform/VersionInfo.h"
#include "platform/win32/WinText.h"
#include "support/BackEndFixtures.h"
#include "support/win32/WindowsHost.h"

using namespace kestrune;
using platform::VersionRecord;

namespace {

using FixedPart = std::array<std::uint32_t, 13>;  // VS_FIXEDFILEINFO, signature first
// The value VS_FIXEDFILEINFO begins with, used to find the fixed part inside a raw version blob.
constexpr std::uint32_t kFixedSignature = 0xFEEF04BD;

// Every file below tests/fixtures/pe, as "folder/name".
std::vector<std::string> fixtureFiles() {
    // Only folders one level below the root are walked; plain files at the root are skipped.
    std::vector<std::string> files;
    const std::filesystem::path root(platform::win32::wide(test::fixtureFile("pe")));
    // With an error code a missing root gives an empty list instead of throwing; FindsTheFixtures
    // catches that case.
    std::error_code error;
    for (const auto& folder : std::filesystem::directory_iterator(root, error)) {
        if (!folder.is_directory()) continue;
        for (const auto& file : std::filesystem::directory_iterator(folder.path(), error)) {
            const auto extension = file.path().extension().wstring();
            // Sources the fixtures were built from are not images and are left out.
            if (extension == L".rc" || extension == L".c" || extension == L".py") continue;
            files.push_back(platform::win32::narrow(folder.path().filename().wstring() + L"/" +
                                                    file.path().filename().wstring()));
        }
    }
    // Sorting keeps the parameter order, and so the test order, the same on every run.
    std::sort(files.begin(), files.end());
    return files;
}

std::string fixturePath(const std::string& relative) {
    return test::fixtureFile("pe/" + relative);
}

std::optional<FixedPart> fixedPartFromSystem(const std::string& path) {
    const std::wstring file = platform::win32::wide(path);
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(file.c_str(), &ignored);
    if (size == 0) return std::nullopt;
    std::vector<std::uint8_t> block(size);
    if (!::GetFileVersionInfoW(file.c_str(), 0, size, block.data())) return std::nullopt;
    void* value = nullptr;
    UINT length = 0;
    // A fixed part shorter than its 13 words (52 bytes) counts as no fixed part, so the memcpy
    // below never reads past it.
    if (!::VerQueryValueW(block.data(), L"\\", &value, &length) || length < sizeof(FixedPart))
        return std::nullopt;
    FixedPart fixed;
    std::memcpy(fixed.data(), value, sizeof fixed);
    return fixed;
}

// The fixed part of the record the portable reader finds: the signed block
// that follows the record's key.
std::optional<FixedPart> fixedPartFromPortableReader(const std::string& path) {
    const auto source = platform::openFileSource(path);
    if (!source) return std::nullopt;
    const auto blob = platform::findPeVersionBlob(*source);
    if (!blob) return std::nullopt;
    // Steps 4 bytes at a time, since the fixed part sits on a 32-bit boundary, and stops where a
    // whole 13-word block no longer fits. The first signature found wins.
    for (std::size_t at = 0; at + sizeof(FixedPart) <= blob->size(); at += 4) {
        if (platform::le32(blob->data() + at) != kFixedSignature) continue;
        FixedPart fixed;
        for (std::size_t i = 0; i < fixed.size(); ++i)
            fixed[i] = platform::le32(blob->data() + at + 4 * i);
        return fixed;
    }
    return std::nullopt;
}

VersionRecord portableRecord(const std::string& path) {
    VersionRecord record;
    // A file that cannot be opened gives an empty record, which then has to match an equally empty
    // system record.
    if (const auto source = platform::openFileSource(path))
        platform::readEmbeddedVersion(*source, record);
    return record;
}

class FixtureCrossCheck : public ::testing::TestWithParam<std::string> {};

TEST_P(FixtureCrossCheck, SystemAndPortableReaderAgree) {
    const std::string path = fixturePath(GetParam());
    const VersionRecord system = platform::readVersionRecord(path);
    const VersionRecord portable = portableRecord(path);

    // kVersionStrings pairs each string member with its name, so every listed string is compared
    // through its member pointer and a failure names the field.
    for (const auto& field : platform::kVersionStrings)
        EXPECT_EQ(system.*field.member, portable.*field.member) << field.name;
    EXPECT_EQ(system.preRelease, portable.preRelease);
    EXPECT_EQ(system.privateBuild, portable.privateBuild);
    EXPECT_EQ(system.specialBuild, portable.specialBuild);
    // Both readers giving nullopt counts as agreement, so a fixture with no record passes only if
    // neither reader finds one.
    EXPECT_EQ(fixedPartFromSystem(path), fixedPartFromPortableReader(path));
    EXPECT_EQ(system.fixedFileVersion, portable.fixedFileVersion);
    EXPECT_EQ(system.fixedProductVersion, portable.fixedProductVersion);
}

INSTANTIATE_TEST_SUITE_P(PeFixtures, FixtureCrossCheck, ::testing::ValuesIn(fixtureFiles()),
                         [](const auto& info) {
                             // gtest test names allow only letters, digits and '_', so every other
                             // character becomes '_'; for example "a/b.exe" becomes "a_b_exe".
                             std::string name;
                             for (const char c : info.param)
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// 16-bit records: Windows' version API reads NE files itself.
struct NeCase {
    const char* name;
    test::ne::Record16 record;
};

// Replaces the Windows 95 record's string tables with one per key. Each table's CompanyName and
// FileVersion carry that key, so the strings show which table a reader chose. The translation list
// becomes `listed`.
test::ne::Record16 withTables(std::vector<std::string> keys, std::vector<std::uint32_t> listed) {
    test::ne::Record16 record = test::ne::windows95User();
    record.tables.clear();
    for (const std::string& key : keys)
        record.tables.push_back({key, {{"CompanyName", "Nalvor " + key}, {"FileVersion", key}}});
    record.translations = std::move(listed);
    return record;
}

// Each translation holds the language in the low word and the code page in the high word. 1252 is
// 0x04E4, matching the "04E4" ending of each table key. The last case lists language 0x0407, for
// which no table exists.
const NeCase kNeCases[] = {
    {"windows_95_user", test::ne::windows95User()},
    {"flags_and_versions",
     [] {
         auto record = test::ne::windows95User();
         record.flags = 0x2A;
         record.fileVersion = {4, 10, 0, 1998};
         record.productVersion = {4, 10, 0, 2222};
         return record;
     }()},
    {"translation_names_the_second_table",
     withTables({"040904E4", "041304E4"}, {0x0413 | 1252u << 16})},
    {"no_translation", withTables({"041304E4", "040904E4"}, {})},
    {"translation_names_no_table", withTables({"041304E4", "040904E4"}, {0x0407 | 1252u << 16})},
};

class NeCrossCheck : public ::testing::TestWithParam<NeCase> {};

void PrintTo(const NeCase& c, std::ostream* out) {
    *out << c.name;
}

// The NE image is built from the case's record and written to a temporary folder, so both readers
// see the same bytes on disk.
TEST_P(NeCrossCheck, SystemAndPortableReaderAgree) {
    test::TempTree folder;
    const auto image = test::ne::userExe(GetParam().record);
    const std::string path =
        folder.writeFile("user.exe", std::string(image.bytes.begin(), image.bytes.end()));
    const VersionRecord system = platform::readVersionRecord(path);
    const VersionRecord portable = portableRecord(path);

    // Without this check an empty system record would match an empty portable record, and the case
    // would pass while testing nothing.
    ASSERT_FALSE(system.fileVersion.empty()) << "the system read no record";
    for (const auto& field : platform::kVersionStrings)
        EXPECT_EQ(system.*field.member, portable.*field.member) << field.name;
    EXPECT_EQ(system.preRelease, portable.preRelease);
    EXPECT_EQ(system.privateBuild, portable.privateBuild);
    EXPECT_EQ(system.specialBuild, portable.specialBuild);
    EXPECT_EQ(system.fixedFileVersion, portable.fixedFileVersion);
    EXPECT_EQ(system.fixedProductVersion, portable.fixedProductVersion);
}

INSTANTIATE_TEST_SUITE_P(NeImages, NeCrossCheck, ::testing::ValuesIn(kNeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An empty fixture list would make the parameterized suite run no cases at all, so a floor on the
// count is checked here.
TEST(FixtureCrossCheck, FindsTheFixtures) {
    EXPECT_GE(fixtureFiles().size(), 12u) << test::fixtureFile("pe");
}

}  // namespace
