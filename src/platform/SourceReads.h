#pragma once

// Checked little-endian reads from a ByteSource for the executable readers:
// nothing comes back unless every byte asked for is in the source.

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/ByteSource.h"
#include "platform/LittleEndian.h"

namespace kestrune::platform {

inline std::optional<std::uint16_t> read16(const ByteSource& source, std::uint64_t offset) {
    std::uint8_t bytes[2];
    if (!source.readExact(offset, bytes, sizeof bytes)) return std::nullopt;
    return le16(bytes);
}

inline std::optional<std::uint32_t> read32(const ByteSource& source, std::uint64_t offset) {
    std::uint8_t bytes[4];
    if (!source.readExact(offset, bytes, sizeof bytes)) return std::nullopt;
    return le32(bytes);
}

// Reads `length` bytes when all of them lie inside the source; the length is
// checked against the source first, so a damaged field never allocates much.
inline std::optional<std::vector<std::uint8_t>> readBlock(const ByteSource& source,
                                                          std::uint64_t offset,
                                                          std::uint64_t length) {
    if (offset > source.size() || length > source.size() - offset) return std::nullopt;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(length));
    if (!source.readExact(offset, bytes.data(), bytes.size())) return std::nullopt;
    return bytes;
}

// The offset of the new-style header an MZ file points at (e_lfanew), or
// nothing when the source does not start with "MZ".
inline std::optional<std::uint32_t> newHeaderOffset(const ByteSource& source) {
    std::uint8_t dos[64];
    if (!source.readExact(0, dos, sizeof dos) || dos[0] != 'M' || dos[1] != 'Z') return {};
    return le32(dos + 0x3C);
}

}  // namespace kestrune::platform
