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

// The raw VS_VERSIONINFO record of a PE file (resource type RT_VERSION), or
// nothing when the file is no PE file or carries no complete record.
std::optional<std::vector<std::uint8_t>> findPeVersionBlob(const ByteSource& source);

// The raw record in the kOwnVersionSection section of an ELF file.
std::optional<std::vector<std::uint8_t>> findElfVersionBlob(const ByteSource& source);

// Fills the eight strings (first listed translation) and the release flags
// from a VS_VERSIONINFO record; false, with nothing set, when it is not one.
bool parseVersionBlob(std::span<const std::uint8_t> blob, VersionRecord& record);

// Finds the record of a PE or ELF file and fills the strings and release
// flags from it; false, with nothing set, when there is none.
bool readEmbeddedVersion(const ByteSource& source, VersionRecord& record);

}  // namespace kestrune::platform
