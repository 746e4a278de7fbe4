#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/VersionLanguage.h"

namespace kestrune::platform {

using FileTime = std::chrono::system_clock::time_point;

// What one read of a file gives: the strings of its version record (the copy
// Windows would show, see preferredLanguage), the release flags and version
// numbers of the record's fixed part, the file's attributes and its times.
struct VersionRecord {
    std::string companyName;
    std::string fileDescription;
    std::string fileVersion;
    std::string internalName;
    std::string legalCopyright;
    std::string originalFilename;
    std::string productName;
    std::string productVersion;

    bool preRelease = false;    // VS_FF_PRERELEASE 0x2
    bool privateBuild = false;  // VS_FF_PRIVATEBUILD 0x8
    bool specialBuild = false;  // VS_FF_SPECIALBUILD 0x20

    // The fixed part's file and product version, most significant part first.
    std::array<std::uint16_t, 4> fixedFileVersion{};
    std::array<std::uint16_t, 4> fixedProductVersion{};

    bool archive = false;
    bool hidden = false;
    bool readOnly = false;
    bool system = false;

    std::optional<FileTime> created;
    std::optional<FileTime> lastAccess;
    std::optional<FileTime> lastWrite;
};

// The record's strings by the names a version record stores them under, in
// the order Windows' property pages list them.
struct VersionString {
    std::string_view name;
    std::string VersionRecord::*member;
};

inline constexpr std::array<VersionString, 8> kVersionStrings{{
    {"CompanyName", &VersionRecord::companyName},
    {"FileDescription", &VersionRecord::fileDescription},
    {"FileVersion", &VersionRecord::fileVersion},
    {"InternalName", &VersionRecord::internalName},
    {"LegalCopyright", &VersionRecord::legalCopyright},
    {"OriginalFilename", &VersionRecord::originalFilename},
    {"ProductName", &VersionRecord::productName},
    {"ProductVersion", &VersionRecord::productVersion},
}};

// Back-end contract: reads the record of one file (on POSIX with the portable
// reader, on Windows with the system's version API); a missing file gives an
// empty record. `userLanguage` is the language the user reads, which decides
// between language copies of a record; the back end that knows it passes it in.
VersionRecord readVersionRecord(const std::string& path, LanguageId userLanguage = kUsEnglish);

// The reader the windows share: setting a file name that differs from the
// current one reads that file at once; the same name again reads nothing.
class VersionInfo {
  public:
    explicit VersionInfo(LanguageId userLanguage = kUsEnglish) : userLanguage_(userLanguage) {}

    void setRetrieveFilename(const std::string& path);
    const std::string& retrieveFilename() const { return filename_; }
    const VersionRecord& record() const { return record_; }

  private:
    LanguageId userLanguage_;
    std::string filename_;
    VersionRecord record_;
};

}  // namespace kestrune::platform
