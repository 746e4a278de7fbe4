#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "platform/ByteSource.h"
#include "platform/VersionInfo.h"

namespace kestrune::platform {

// The ELF section that carries our own executable's version record.
inline constexpr char kOwnVersionSection[] = ".kestrune_version";

// A VS_VERSIONINFO record is at most 64 KB: its length field has 16 bits.
inline constexpr std::size_t kMaxVersionBlob = 0xFFFF;

// The raw VS_VERSIONINFO record of a PE file (resource type RT_VERSION, id
// VS_VERSION_INFO), or nothing when the file is no PE file or carries no
// complete record. Of several language copies the one Windows loads is taken.
std::optional<std::vector<std::uint8_t>> findPeVersionBlob(const ByteSource& source,
                                                           LanguageId userLanguage = kUsEnglish);

// The raw 16-bit record of an NE file (Windows 3.x and 9x system files), or
// nothing when the file is no NE file or carries no complete record.
std::optional<std::vector<std::uint8_t>> findNeVersionBlob(const ByteSource& source);

// The raw record in the kOwnVersionSection section of an ELF file.
std::optional<std::vector<std::uint8_t>> findElfVersionBlob(const ByteSource& source);

// The two layouts of the record: 32-bit files keep a type field in every
// block header and UTF-16 text; 16-bit (NE) files have no type field and keep
// their text in the ANSI code page.
enum class VersionBlobFormat { Win32, Win16 };

// Fills the eight strings (of the string table Windows would show), the
// release flags and the fixed version numbers from a VS_VERSIONINFO record;
// false, with nothing set, when it is not one.
bool parseVersionBlob(std::span<const std::uint8_t> blob, VersionRecord& record,
                      VersionBlobFormat format = VersionBlobFormat::Win32,
                      LanguageId userLanguage = kUsEnglish);

// Finds the record of a PE, NE or ELF file and fills the strings, flags and
// version numbers from it; false, with nothing set, when there is none.
bool readEmbeddedVersion(const ByteSource& source, VersionRecord& record,
                         LanguageId userLanguage = kUsEnglish);

}  // namespace kestrune::platform
