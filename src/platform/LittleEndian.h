#pragma once

// Integers stored least significant byte first, as the Windows file formats
// keep them. The caller has checked that the bytes are there.

#include <cstdint>

namespace kestrune::platform {

constexpr std::uint16_t le16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
}

constexpr std::uint32_t le32(const std::uint8_t* p) {
    return static_cast<std::uint32_t>(le16(p)) | static_cast<std::uint32_t>(le16(p + 2)) << 16;
}

}  // namespace kestrune::platform
