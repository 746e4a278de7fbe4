/*
 * Finds the raw version record inside an executable image. For PE files it walks the section table
 * and the resource tree. For ELF files it searches the section header table for a section by name.
 * readPeLayout collects the sections, file alignment and resource RVA, and fileOffsetOfRva turns
 * RVAs into file offsets. findPeVersionBlob descends the type, id and language directories, then
 * readVersionData fetches the bytes. readEmbeddedVersion tries PE, then NE, then ELF, and hands
 * the first blob found to parseVersionBlob.
 */
#include "platform/PeVersionReader.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

#include "platform/LittleEndian.h"
#include "platform/SourceReads.h"

namespace kestrune::platform {

namespace {

// Resource type number of version records, matched at the top level of the resource tree.
constexpr std::uint32_t kRtVersion = 16;
// ID under which the version record sits at the second level of the resource tree.
constexpr std::uint32_t kVsVersionInfoId = 1;
// Set in an OffsetToData when it points to a subdirectory rather than a data entry; clearing it
// gives the directory's offset from the resource base.
constexpr std::uint32_t kHighBit = 0x80000000u;
// The resource table is entry 2 of the optional header's data directories, each 8 bytes (RVA,
// size).
constexpr std::size_t kResourceDirectoryIndex = 2;
// Beyond these a header is treated as damaged rather than read.
constexpr std::uint32_t kMaxElfSections = 0xFF00;
// Upper bound on the ELF section name table read into memory.
constexpr std::uint64_t kMaxSectionNames = 1 << 20;
// Largest section header entry accepted; the standard sizes are 40 bytes (32-bit) and 64 bytes
// (64-bit).
constexpr std::uint64_t kMaxElfSectionEntry = 256;

// ---- PE -------------------------------------------------------------------

struct PeSection {
    // Fields copied from a 40-byte PE section header: VirtualAddress, VirtualSize, SizeOfRawData
    // and PointerToRawData.
    std::uint32_t virtualAddress;
    std::uint32_t virtualSize;
    std::uint32_t rawSize;
    std::uint32_t rawPointer;
};

struct PeLayout {
    std::vector<PeSection> sections;
    // Stays 0 when unreadable, which turns off the rounding in alignedRawPointer.
    std::uint32_t fileAlignment = 0;
    // Never 0 in a layout that readPeLayout returns.
    std::uint32_t resourceRva = 0;
};

// Where the optional header keeps the data directories, by its magic.
std::optional<std::uint32_t> dataDirectoriesOffset(std::uint16_t magic) {
    if (magic == 0x10B) return 96;   // PE32
    if (magic == 0x20B) return 112;  // PE32+
    return std::nullopt;
}

// Returns nothing unless all of these hold: a PE signature at the new-header offset, a known
// optional-header magic, at least three data directories, a resource entry lying within the
// declared optional header size, a nonzero resource RVA, and a readable section table.
std::optional<PeLayout> readPeLayout(const ByteSource& source) {
    const auto peOffset = newHeaderOffset(source);
    if (!peOffset) return {};
    const std::uint64_t pe = *peOffset;
    // The 4-byte signature followed by the 20-byte COFF header; the section count is at 6 and the
    // optional header size at 20.
    std::uint8_t header[24];
    if (!source.readExact(pe, header, sizeof header) || std::memcmp(header, "PE\0\0", 4) != 0)
        return {};
    const std::uint16_t sectionCount = le16(header + 6);
    const std::uint16_t optionalSize = le16(header + 20);
    const std::uint64_t optional = pe + sizeof header;

    const auto magic = read16(source, optional);
    const auto directories = magic ? dataDirectoriesOffset(*magic) : std::nullopt;
    if (!directories) return {};
    // NumberOfRvaAndSizes sits in the 4 bytes right before the first data directory.
    const auto directoryCount = read32(source, optional + *directories - 4);
    if (!directoryCount || *directoryCount <= kResourceDirectoryIndex) return {};
    const std::uint64_t resourceEntry = *directories + kResourceDirectoryIndex * 8;
    // Example: PE32 puts the resource entry at 96 + 16 = 112, so an optional header shorter than
    // 120 bytes is refused.
    if (resourceEntry + 8 > optionalSize) return {};

    PeLayout layout;
    layout.resourceRva = read32(source, optional + resourceEntry).value_or(0);
    // FileAlignment lies at offset 36 in both PE32 and PE32+ optional headers.
    layout.fileAlignment = read32(source, optional + 36).value_or(0);
    if (layout.resourceRva == 0) return {};

    // Section headers follow the optional header at its declared size, not at a size implied by
    // the magic. They are read as one block of 40 bytes each, so a truncated table fails as a
    // whole.
    const auto table = readBlock(source, optional + optionalSize, sectionCount * 40ull);
    if (!table) return {};
    for (std::size_t i = 0; i < sectionCount; ++i) {
        const std::uint8_t* entry = table->data() + i * 40;
        layout.sections.push_back(
            {le32(entry + 12), le32(entry + 8), le32(entry + 16), le32(entry + 20)});
    }
    return layout;
}

// The loader reads sections from raw pointers rounded down to 512 bytes when
// the file alignment is at least that.
std::uint64_t alignedRawPointer(const PeLayout& layout, std::uint32_t rawPointer) {
    // Example: with alignment 0x200, a raw pointer of 0x4A3 gives 0x400.
    return layout.fileAlignment >= 0x200 ? rawPointer & ~0x1FFu : rawPointer;
}

// The first section whose span holds the RVA decides; that span is the larger of the virtual and
// raw sizes. Example: VA 0x3000, virtual size 0x800, raw size 0x600, raw pointer 0x2400. RVA
// 0x3100 maps to offset 0x2500. RVA 0x3700 falls past the stored bytes and yields nothing.
std::optional<std::uint64_t> fileOffsetOfRva(const PeLayout& layout, std::uint32_t rva) {
    for (const PeSection& section : layout.sections) {
        const std::uint64_t extent = std::max(section.virtualSize, section.rawSize);
        if (rva >= section.virtualAddress && rva - section.virtualAddress < extent) {
            const std::uint64_t inside = rva - section.virtualAddress;
            if (inside >= section.rawSize) return std::nullopt;  // not stored in the file
            return alignedRawPointer(layout, section.rawPointer) + inside;
        }
    }
    return std::nullopt;
}

struct DirectoryEntry {
    std::uint32_t id;
    std::uint32_t target;  // OffsetToData: a subdirectory when its high bit is set
};

// The entries of the resource directory at `directory` (relative to the
// resource base) that carry an ID. The named ones, stored first, are skipped:
// the version type, VS_VERSION_INFO and languages are all IDs, so a record
// stored under a name is no version record to Windows.
std::optional<std::vector<DirectoryEntry>> idEntries(const ByteSource& source, std::uint64_t base,
                                                     std::uint32_t directory) {
    // A directory header is 16 bytes, with the named-entry count at 12 and the ID-entry count at
    // 14. Each 8-byte entry holds an ID and an OffsetToData.
    std::uint8_t header[16];
    if (!source.readExact(base + directory, header, sizeof header)) return std::nullopt;
    const std::uint64_t named = le16(header + 12);
    const std::uint64_t count = le16(header + 14);
    // Named entries come before ID entries, so the read starts past them.
    const auto bytes = readBlock(source, base + directory + 16 + named * 8, count * 8);
    if (!bytes) return std::nullopt;
    std::vector<DirectoryEntry> entries;
    for (std::size_t i = 0; i < count; ++i)
        entries.push_back({le32(bytes->data() + i * 8), le32(bytes->data() + i * 8 + 4)});
    return entries;
}

// Only an entry whose target is a subdirectory counts; a data entry with the wanted ID is passed
// over. The returned offset is relative to the resource base.
std::optional<std::uint32_t> subdirectoryWithId(const std::vector<DirectoryEntry>& entries,
                                                std::uint32_t id) {
    for (const DirectoryEntry& entry : entries)
        if (entry.id == id && (entry.target & kHighBit)) return entry.target & ~kHighBit;
    return std::nullopt;
}

// Of several language copies of the record, the one the resource loader
// takes when no language is named (see preferredLanguage).
std::optional<std::uint32_t> chosenLanguageData(const std::vector<DirectoryEntry>& entries,
                                                LanguageId userLanguage) {
    std::vector<std::optional<LanguageId>> languages;
    for (const DirectoryEntry& entry : entries)
        languages.push_back(entry.id <= 0xFFFF ? std::optional<LanguageId>(entry.id)
                                               : std::nullopt);
    const auto chosen = preferredLanguage(languages, userLanguage);
    // The chosen index points into entries. If that entry is itself a subdirectory it is no data
    // entry, so nothing is returned.
    if (!chosen || (entries[*chosen].target & kHighBit)) return std::nullopt;
    return entries[*chosen].target;
}

// dataEntry is the absolute file offset of a 16-byte data entry whose first two fields are the
// data RVA and the size. The size must lie in 1..kMaxVersionBlob, and the RVA must map into bytes
// stored in the file.
std::optional<std::vector<std::uint8_t>> readVersionData(const ByteSource& source,
                                                         const PeLayout& layout,
                                                         std::uint64_t dataEntry) {
    std::uint8_t entry[16];
    if (!source.readExact(dataEntry, entry, sizeof entry)) return std::nullopt;
    const std::uint32_t rva = le32(entry);
    const std::uint32_t size = le32(entry + 4);
    if (size == 0 || size > kMaxVersionBlob) return std::nullopt;
    const auto offset = fileOffsetOfRva(layout, rva);
    if (!offset) return std::nullopt;
    return readBlock(source, *offset, size);
}

// ---- ELF ------------------------------------------------------------------

struct ElfReader {
    // wide follows an EI_CLASS byte of 2 (64-bit); bigEndian follows an EI_DATA byte of 2.
    bool wide = false;
    bool bigEndian = false;

    // Example: bytes 01 02 with size 2 read as 0x0102 big-endian and 0x0201 little-endian.
    std::uint64_t field(const std::uint8_t* p, int size) const {
        std::uint64_t value = 0;
        for (int i = 0; i < size; ++i) {
            const int shift = bigEndian ? (size - 1 - i) * 8 : i * 8;
            value |= static_cast<std::uint64_t>(p[i]) << shift;
        }
        return value;
    }
    // Address-sized fields take 8 bytes in 64-bit files and 4 in 32-bit ones.
    std::uint64_t word(const std::uint8_t* p) const { return field(p, wide ? 8 : 4); }
};

struct ElfSection {
    std::uint32_t name;
    std::uint32_t type;
    std::uint64_t offset;
    std::uint64_t size;
};

// SHT_NOBITS sections occupy no bytes in the file.
constexpr std::uint32_t kShtNobits = 8;

// sh_name and sh_type are 4 bytes in both classes. sh_flags and sh_addr take w bytes each before
// sh_offset, and sh_size follows it.
ElfSection elfSection(const ElfReader& elf, const std::uint8_t* header) {
    const int w = elf.wide ? 8 : 4;
    return {static_cast<std::uint32_t>(elf.field(header, 4)),
            static_cast<std::uint32_t>(elf.field(header + 4, 4)), elf.word(header + 8 + 2 * w),
            elf.word(header + 8 + 3 * w)};
}

}  // namespace

std::optional<std::vector<std::uint8_t>> findPeVersionBlob(const ByteSource& source,
                                                           LanguageId userLanguage) {
    const auto layout = readPeLayout(source);
    if (!layout) return std::nullopt;
    // The file offset of the root resource directory; every directory and data-entry offset below
    // is relative to it.
    const auto base = fileOffsetOfRva(*layout, layout->resourceRva);
    if (!base) return std::nullopt;
    // Exactly three levels (type, id, language) are walked, each one step,
    // so a directory that points back at itself cannot make the walk loop.
    const auto types = idEntries(source, *base, 0);
    // Each later step is skipped once an earlier one yields nothing, so the chain ends empty at
    // the first missing level.
    const auto ids = types ? subdirectoryWithId(*types, kRtVersion) : std::nullopt;
    const auto idEntriesOfType = ids ? idEntries(source, *base, *ids) : std::nullopt;
    const auto languages =
        idEntriesOfType ? subdirectoryWithId(*idEntriesOfType, kVsVersionInfoId) : std::nullopt;
    const auto languageEntries = languages ? idEntries(source, *base, *languages) : std::nullopt;
    const auto data =
        languageEntries ? chosenLanguageData(*languageEntries, userLanguage) : std::nullopt;
    if (!data) return std::nullopt;
    // data is relative to the resource base; the data entry's own RVA is then mapped through the
    // section table again.
    return readVersionData(source, *layout, *base + *data);
}

std::optional<std::vector<std::uint8_t>> findElfVersionBlob(const ByteSource& source) {
    // Sized for the 64-bit header; the 52 bytes read first cover the 32-bit header and the
    // identification bytes.
    std::uint8_t ident[64];
    if (!source.readExact(0, ident, 52) || std::memcmp(ident,
                                                       "\x7f"
                                                       "ELF",
                                                       4) != 0)
        return std::nullopt;
    ElfReader elf{ident[4] == 2, ident[5] == 2};
    // The 64-bit header is 64 bytes long, so the rest is read only once the class is known.
    if (elf.wide && !source.readExact(0, ident, 64)) return std::nullopt;
    // e_shoff lies at 0x20 in 32-bit files and at 0x28 in 64-bit ones.
    const std::uint64_t tableOffset =
        elf.wide ? elf.field(ident + 0x28, 8) : elf.field(ident + 0x20, 4);
    // e_shentsize, e_shnum and e_shstrndx, 2 bytes each, start at 0x2E or 0x3A.
    const std::uint8_t* counts = ident + (elf.wide ? 0x3A : 0x2E);
    const std::uint64_t entrySize = elf.field(counts, 2);
    const std::uint64_t count = elf.field(counts + 2, 2);
    const std::uint64_t namesIndex = elf.field(counts + 4, 2);
    // An entry smaller than the standard header would make elfSection read past it. With these
    // bounds the table is at most 256 * 0xFF00 bytes. A count of 0 fails here too, since
    // namesIndex >= count.
    if (entrySize < (elf.wide ? 64u : 40u) || entrySize > kMaxElfSectionEntry ||
        count > kMaxElfSections || namesIndex >= count)
        return std::nullopt;

    const auto table = readBlock(source, tableOffset, entrySize * count);
    if (!table) return std::nullopt;
    // The section name table is found through e_shstrndx, and every sh_name is an offset into it.
    const ElfSection namesSection = elfSection(elf, table->data() + namesIndex * entrySize);
    if (namesSection.size > kMaxSectionNames) return std::nullopt;
    const auto names = readBlock(source, namesSection.offset, namesSection.size);
    if (!names) return std::nullopt;

    const std::string_view wanted(kOwnVersionSection);
    for (std::uint64_t i = 0; i < count; ++i) {
        const ElfSection section = elfSection(elf, table->data() + i * entrySize);
        // Sections with no file bytes, and names starting outside the table, are passed over.
        if (section.type == kShtNobits || section.name >= names->size()) continue;
        const char* name = reinterpret_cast<const char*>(names->data()) + section.name;
        // strnlen is bounded by the bytes left, so a name without a terminating NUL ends at the
        // table's end.
        const std::size_t room = names->size() - section.name;
        if (std::string_view(name, strnlen(name, room)) != wanted) continue;
        // The first section with the wanted name decides: if it is too large, the search ends with
        // nothing rather than trying later ones.
        if (section.size > kMaxVersionBlob) return std::nullopt;
        return readBlock(source, section.offset, section.size);
    }
    return std::nullopt;
}

// Each finder checks the signature of its own format, so an MZ file reads as
// PE or NE by what its new header says, and anything else is tried as ELF.
bool readEmbeddedVersion(const ByteSource& source, VersionRecord& record, LanguageId userLanguage) {
    using enum VersionBlobFormat;
    // A PE blob that fails to parse makes the result false at once; NE and ELF are then not tried.
    if (const auto blob = findPeVersionBlob(source, userLanguage))
        return parseVersionBlob(*blob, record, Win32, userLanguage);
    if (const auto blob = findNeVersionBlob(source))
        return parseVersionBlob(*blob, record, Win16, userLanguage);
    // ELF records are parsed in the 32-bit layout.
    const auto blob = findElfVersionBlob(source);
    return blob && parseVersionBlob(*blob, record, Win32, userLanguage);
}

}  // namespace kestrune::platform
