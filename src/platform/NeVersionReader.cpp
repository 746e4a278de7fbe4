// Finds the version record of a 16-bit New Executable (NE), the format of the
// system files of Windows 3.x and 9x such as user.exe.

#include <algorithm>
#include <span>

#include "platform/PeVersionReader.h"
#include "platform/SourceReads.h"

namespace kestrune::platform {

namespace {

// Integer types and ids carry the high bit; without it they name a string.
constexpr std::uint16_t kRtVersion = 0x8010;
constexpr std::uint16_t kVsVersionInfoId = 0x8001;
constexpr std::size_t kNeHeaderSize = 0x40;
constexpr std::size_t kResourceTableField = 0x24;
constexpr std::size_t kResidentNamesField = 0x26;
// The header's table offsets have 16 bits, so the resource table starts
// within 64 KB of it; this much of it is read at most.
constexpr std::uint64_t kMaxResourceTable = 0x10000;
// Resource offsets and lengths count units of 1 << shift bytes; beyond this
// shift they would pass 4 GB, where no NE file reaches.
constexpr std::uint16_t kMaxAlignShift = 16;
constexpr std::size_t kTypeEntrySize = 8;       // type, count, reserved
constexpr std::size_t kResourceEntrySize = 12;  // offset, length, flags, id, handle, usage

struct NeResource {
    std::uint64_t offset;
    std::uint64_t length;
};

// The resource table: the alignment shift, then type entries each followed by
// its resource entries, ended by a type of 0. Every step moves forward, so the
// walk ends at the end of the table at the latest.
std::optional<NeResource> findVersionResource(std::span<const std::uint8_t> table) {
    if (table.size() < 2) return std::nullopt;
    const std::uint8_t* bytes = table.data();
    const std::uint16_t shift = le16(bytes);
    if (shift > kMaxAlignShift) return std::nullopt;
    std::size_t at = 2;
    while (at + kTypeEntrySize <= table.size()) {
        const std::uint16_t type = le16(bytes + at);
        if (type == 0) break;
        const std::size_t count = le16(bytes + at + 2);
        const std::size_t first = at + kTypeEntrySize;
        for (std::size_t i = 0; type == kRtVersion && i < count; ++i) {
            const std::size_t entry = first + i * kResourceEntrySize;
            if (entry + kResourceEntrySize > table.size()) return std::nullopt;
            if (le16(bytes + entry + 6) != kVsVersionInfoId) continue;
            return NeResource{std::uint64_t{le16(bytes + entry)} << shift,
                              std::uint64_t{le16(bytes + entry + 2)} << shift};
        }
        at = first + count * kResourceEntrySize;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> findNeVersionBlob(const ByteSource& source) {
    const auto headerOffset = newHeaderOffset(source);
    if (!headerOffset) return std::nullopt;
    std::uint8_t header[kNeHeaderSize];
    if (!source.readExact(*headerOffset, header, sizeof header) || header[0] != 'N' ||
        header[1] != 'E')
        return std::nullopt;
    const std::uint16_t resources = le16(header + kResourceTableField);
    // A resource table that starts where the resident names do is empty.
    if (resources == le16(header + kResidentNamesField)) return std::nullopt;

    const std::uint64_t tableOffset = std::uint64_t{*headerOffset} + resources;
    if (tableOffset >= source.size()) return std::nullopt;
    const auto table =
        readBlock(source, tableOffset, std::min(kMaxResourceTable, source.size() - tableOffset));
    const auto resource = table ? findVersionResource(*table) : std::nullopt;
    if (!resource || resource->length == 0 || resource->offset >= source.size())
        return std::nullopt;
    // The length is rounded up to the alignment, and the last resource of a
    // file may lack that padding: the record's own length tells what counts.
    const std::uint64_t length = std::min(
        {resource->length, std::uint64_t{kMaxVersionBlob}, source.size() - resource->offset});
    return readBlock(source, resource->offset, length);
}

}  // namespace kestrune::platform
