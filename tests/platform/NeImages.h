/*
 * Builds 16-bit New Executable images in memory for tests of version-record readers. Block16 turns
 * a key, a value and child blocks into one length-prefixed block, and Record16 builds a whole
 * record as a tree of such blocks. makeNe lays out the MZ and NE headers, a resource table,
 * resident names and each resource's data on unit boundaries, and notes where the first version
 * resource sits. userExe puts a sample record behind an icon group.
 */
#pragma once

// 16-bit New Executable (NE) files built byte by byte around a 16-bit version
// record, for the tests of every reader of such records (the layout is told
// in VersionRecordNeTest.cpp).

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrune::test::ne {

using Bytes = std::vector<std::uint8_t>;

// Writes the low 16 bits of value little-endian at the given offset, growing the vector with zeros
// when it is too short, so callers may write past the end.
inline void put16(Bytes& bytes, std::size_t at, std::uint32_t value) {
    if (bytes.size() < at + 2) bytes.resize(at + 2);
    bytes[at] = static_cast<std::uint8_t>(value);
    bytes[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// Writes the low half first: 0x00040000 becomes the bytes 00 00 04 00.
inline void put32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    put16(bytes, at, value & 0xFFFF);
    put16(bytes, at + 2, value >> 16);
}

inline void pad4(Bytes& bytes) {
    // Rounds the size up to a multiple of 4 with zero bytes: 13 becomes 16, and 16 stays 16.
    bytes.resize((bytes.size() + 3) & ~std::size_t{3}, 0);
}

// ---- the 16-bit record ------------------------------------------------------

// wLength, wValueLength, the key and its NUL, padding to 4, the value, then
// each child at a multiple of 4.
struct Block16 {
    std::string key;
    Bytes value;
    std::vector<Block16> children;

    Bytes bytes() const {
        // Four bytes are held for the two lengths and filled in last, so wLength counts the key,
        // the padding, the value and every child.
        Bytes out(4, 0);
        for (const char c : key) out.push_back(static_cast<std::uint8_t>(c));
        out.push_back(0);
        pad4(out);
        out.insert(out.end(), value.begin(), value.end());
        // Padding goes before each child only. A block that ends in its value is not padded at its
        // end, so key "A" with a 3-byte value is 4 + 2 + 2 + 3 = 11 bytes long.
        for (const Block16& child : children) {
            pad4(out);
            const Bytes inner = child.bytes();
            out.insert(out.end(), inner.begin(), inner.end());
        }
        put16(out, 0, static_cast<std::uint32_t>(out.size()));
        put16(out, 2, static_cast<std::uint32_t>(value.size()));
        return out;
    }
};

struct Table16 {
    std::string key;  // "040904E4"
    std::vector<std::pair<std::string, std::string>> strings;
};

struct Record16 {
    std::array<std::uint16_t, 4> fileVersion{};
    std::array<std::uint16_t, 4> productVersion{};
    std::uint32_t flags = 0;
    std::vector<Table16> tables;
    std::vector<std::uint32_t> translations;  // language | code page << 16

    Bytes bytes() const {
        // The fixed value is 52 bytes. Each version's four parts fill two 32-bit words with the
        // first part in the high half, so 4, 0, 0, 950 gives 0x00040000 and 950.
        Bytes fixed(52, 0);
        put32(fixed, 0, 0xFEEF04BD);
        put32(fixed, 4, 0x10000);
        put32(fixed, 8, fileVersion[0] << 16 | fileVersion[1]);
        put32(fixed, 12, fileVersion[2] << 16 | fileVersion[3]);
        put32(fixed, 16, productVersion[0] << 16 | productVersion[1]);
        put32(fixed, 20, productVersion[2] << 16 | productVersion[3]);
        put32(fixed, 24, 0x3F);
        put32(fixed, 28, flags);
        put32(fixed, 32, 0x1);  // VOS_DOS
        put32(fixed, 36, 0x2);  // VFT_DLL
        Block16 root{"VS_VERSION_INFO", fixed, {}};
        Block16 stringInfo{"StringFileInfo", {}, {}};
        for (const Table16& table : tables) {
            Block16 block{table.key, {}, {}};
            for (const auto& [name, text] : table.strings) {
                // Each string value is its bytes plus a NUL, so wValueLength counts that NUL too.
                Bytes value(text.begin(), text.end());
                value.push_back(0);
                block.children.push_back({name, value, {}});
            }
            stringInfo.children.push_back(block);
        }
        root.children.push_back(stringInfo);
        // With no translations, the record has no VarFileInfo block at all.
        if (!translations.empty()) {
            Bytes value;
            for (std::uint32_t pair : translations) put32(value, value.size(), pair);
            root.children.push_back({"VarFileInfo", {}, {{"Translation", value, {}}}});
        }
        return root.bytes();
    }
};

// ---- the NE file ------------------------------------------------------------

inline constexpr std::uint16_t kRtVersion = 0x8010;
inline constexpr std::uint16_t kRtGroupIcon = 0x800E;
inline constexpr std::uint16_t kVersionId = 0x8001;
inline constexpr std::size_t kNeHeader = 0x40;
inline constexpr std::size_t kResourceTable = 0x80;

struct NeResource {
    std::uint16_t type;
    std::uint16_t id;
    Bytes data;
};

struct NeImage {
    Bytes bytes;
    std::size_t versionEntry = 0;  // the resource entry of the first RT_VERSION resource
    std::size_t record = 0;        // where that resource's data starts
};

inline NeImage makeNe(const std::vector<NeResource>& resources, std::uint16_t shift = 4,
                      bool padLast = true) {
    NeImage image;
    Bytes& b = image.bytes;
    // The first 0x80 bytes are zero apart from the MZ signature, the NE header offset stored at
    // 0x3C and the NE signature. The resource table starts at 0x80.
    b.assign(kResourceTable, 0);
    b[0] = 'M';
    b[1] = 'Z';
    put32(b, 0x3C, kNeHeader);
    b[kNeHeader] = 'N';
    b[kNeHeader + 1] = 'E';
    // Stores the resource table's offset relative to the NE header: 0x80 - 0x40 = 0x40.
    put16(b, kNeHeader + 0x24, kResourceTable - kNeHeader);

    std::vector<std::uint16_t> types;
    // Lists each type once, in the order it first appears; each type's resources then follow in
    // the order given.
    for (const NeResource& r : resources)
        if (std::find(types.begin(), types.end(), r.type) == types.end()) types.push_back(r.type);
    put16(b, kResourceTable, shift);
    struct Placed {
        std::size_t entry;
        const NeResource* resource;
    };
    std::vector<Placed> placed;
    // Each type takes 8 bytes (type, count and four zero bytes) and each resource takes 12. Flags
    // and id are written now; offset and length wait for the data pass.
    std::size_t at = kResourceTable + 2;
    for (const std::uint16_t type : types) {
        const auto count = std::count_if(resources.begin(), resources.end(),
                                         [&](const NeResource& r) { return r.type == type; });
        put16(b, at, type);
        put16(b, at + 2, static_cast<std::uint32_t>(count));
        at += 8;
        for (const NeResource& r : resources) {
            if (r.type != type) continue;
            put16(b, at + 4, 0x0030);  // moveable, pure
            put16(b, at + 6, r.id);
            placed.push_back({at, &r});
            at += 12;
        }
    }
    // A zero type word ends the table. The resident names start right after it, and their offset
    // is stored relative to the NE header as well.
    put16(b, at, 0);
    const std::size_t residentNames = at + 2;
    put16(b, kNeHeader + 0x26, static_cast<std::uint32_t>(residentNames - kNeHeader));
    const std::string_view names("\x04USER\0\0\0", 8);
    b.insert(b.end(), names.begin(), names.end());

    const std::size_t unit = std::size_t{1} << shift;
    for (std::size_t i = 0; i < placed.size(); ++i) {
        const Bytes& data = placed[i].resource->data;
        // Each resource starts on a unit boundary, and its entry stores both the start and the
        // length in units. With shift 4, a 20-byte resource takes 2 units, or 32 bytes.
        b.resize((b.size() + unit - 1) / unit * unit, 0);
        const std::size_t units = (data.size() + unit - 1) / unit;
        put16(b, placed[i].entry, static_cast<std::uint32_t>(b.size() / unit));
        put16(b, placed[i].entry + 2, static_cast<std::uint32_t>(units));
        // Only the first version resource is noted. record is never zero once set, because data
        // never starts before 0x80.
        if (placed[i].resource->type == kRtVersion && image.record == 0) {
            image.versionEntry = placed[i].entry;
            image.record = b.size();
        }
        b.insert(b.end(), data.begin(), data.end());
        // Data is padded out to its whole units, except for the last resource when padLast is
        // false; the file then ends right after that data.
        if (padLast || i + 1 < placed.size()) b.resize(b.size() + units * unit - data.size(), 0);
    }
    return image;
}

// Icon-group data placed ahead of the version resource, so the version resource is neither the
// first entry nor at the first data offset.
inline const Bytes kIconGroup(20, 0x11);

inline Record16 windows95User() {
    // Both versions read 4.0.0.950. There is one translation, with 0x0409 in the low half and code
    // page 1252 in the high half.
    return {{4, 0, 0, 950},
            {4, 0, 0, 950},
            0,
            {{"040904E4",
              {{"CompanyName", "Nalvor Systems"},
               {"FileDescription", "Windows User API"},
               {"FileVersion", "4.00.950"},
               {"InternalName", "USER"},
               {"LegalCopyright", "Copyright 1981-1995"},
               {"OriginalFilename", "USER.EXE"},
               {"ProductName", "Windows"},
               {"ProductVersion", "4.00.950"}}}},
            {0x0409 | 1252u << 16}};
}

inline NeImage userExe(const Record16& record = windows95User()) {
    return makeNe({{kRtGroupIcon, 0x8001, kIconGroup}, {kRtVersion, kVersionId, record.bytes()}});
}

}  // namespace kestrune::test::ne
