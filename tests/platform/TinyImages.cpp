/*
 * Builds minimal executable images in memory for tests. One builder makes a PE32 whose single
 * .rsrc section holds either one version record or a resource tree laid out from a list. Another
 * makes a three-section ELF holding a record in its own section. sampleRecord supplies a version
 * record. Writes go through put16 and put32, which grow the image as needed. Both PE builders
 * share putPeHeaders, which fills the headers and returns the padded section size.
 */
#include "TinyImages.h"

#include <algorithm>
#include <cstring>
#include <string_view>

#include "platform/VersionBlob.h"

namespace kestrune::test {

namespace vb = platform::versionblob;

// Grows the buffer to fit, then stores the value low byte first.
void Image::put16(std::size_t at, std::uint16_t value) {
    if (bytes.size() < at + 2) bytes.resize(at + 2);
    bytes[at] = value & 0xFF;
    bytes[at + 1] = value >> 8;
}

// Low half first, so the 32 bits end up little-endian.
void Image::put32(std::size_t at, std::uint32_t value) {
    put16(at, value & 0xFFFF);
    put16(at + 2, value >> 16);
}

namespace {

// A resource directory with one ID entry.
void putDirectory(Image& image, std::size_t at, std::uint32_t id, std::uint32_t target) {
    // A resource directory header is 16 bytes, and the u16 at 14 counts ID entries. The single
    // entry follows at 16 as an id and a target. The other header fields are left as they are.
    image.put16(at + 14, 1);
    image.put32(at + 16, id);
    image.put32(at + 20, target);
}

// Writes a 2-, 4- or 8-byte field in the layout's byte order, growing the image. For example,
// 0x0102 in 2 bytes is 01 02 big-endian and 02 01 little-endian.
void putElfField(Image& image, const TinyElf& layout, std::size_t at, std::uint64_t value,
                 int size) {
    if (image.bytes.size() < at + size) image.bytes.resize(at + size);
    for (int i = 0; i < size; ++i) {
        const int shift = layout.bigEndian ? (size - 1 - i) * 8 : i * 8;
        image.bytes[at + i] = static_cast<std::uint8_t>(value >> shift);
    }
}

}  // namespace

namespace {

// The headers of a PE32 with one ".rsrc" section of `size` bytes at file
// offset 0x200 (RVA 0x1000); returns the section's size on disk.
std::uint32_t putPeHeaders(Image& image, std::size_t size) {
    using P = TinyPe;
    // Zeroed up to kResources, where the section's data will start, so every header field not
    // written stays zero.
    image.bytes.assign(P::kResources, 0);
    image.bytes[0] = 'M';
    image.bytes[1] = 'Z';
    // e_lfanew: the PE signature is placed at 0x40, right after the DOS header.
    image.put32(P::kLfanew, 0x40);
    std::memcpy(&image.bytes[0x40], "PE\0\0", 4);
    image.put16(0x44, 0x14C);  // i386
    image.put16(P::kSectionCount, 1);
    image.put16(0x54, 0xE0);    // size of the optional header
    image.put16(0x56, 0x0102);  // executable, 32-bit
    image.put16(0x58, 0x10B);   // PE32
    // In the optional header at 0x58: section alignment 0x1000 at +32, file alignment 0x200 at
    // +36, and 16 data directories at +92.
    image.put32(0x58 + 32, 0x1000);
    image.put32(0x58 + 36, 0x200);
    image.put32(0x58 + 92, 16);

    const auto rsrcSize = static_cast<std::uint32_t>(size);
    // Rounds up to the 0x200 file alignment: 0x158 becomes 0x200, and 0x201 becomes 0x400.
    const std::uint32_t rawSize = (rsrcSize + 0x1FF) & ~0x1FFu;
    // The resource data directory: the section's RVA and its exact size.
    image.put32(P::kResourceDirectory, 0x1000);
    image.put32(P::kResourceDirectory + 4, rsrcSize);
    std::memcpy(&image.bytes[P::kSectionHeader], ".rsrc", 5);
    // The virtual size is exact, while the size on disk is the padded one.
    image.put32(P::kSectionHeader + 8, rsrcSize);
    image.put32(P::kSectionHeader + 12, 0x1000);
    image.put32(P::kSectionHeader + 16, rawSize);
    image.put32(P::kSectionHeader + 20, P::kResources);
    return rawSize;
}

// Rounds up to a multiple of 8: 9 becomes 16, and 16 stays 16.
std::size_t align8(std::size_t at) {
    return (at + 7) & ~std::size_t{7};
}

bool sameName(const TinyResource& a, const TinyResource& b) {
    // Named resources match by name alone. Two unnamed ones match by id. A named and an unnamed
    // resource never match.
    return a.name == b.name && (!a.name.empty() || a.id == b.id);
}

// The copies under each name or id, named ones first, in the order given.
std::vector<std::vector<const TinyResource*>> byName(std::span<const TinyResource> resources) {
    std::vector<std::vector<const TinyResource*>> groups;
    // Two passes put the named groups ahead of the id groups, the order in which the tree builder
    // writes them.
    for (const bool named : {true, false}) {
        for (const TinyResource& resource : resources) {
            if (resource.name.empty() == named) continue;
            // A linear search. Later copies with the same name join the first group in input
            // order, each becoming one language entry.
            auto group = std::find_if(groups.begin(), groups.end(), [&](const auto& g) {
                return sameName(*g.front(), resource);
            });
            if (group == groups.end()) {
                groups.push_back({&resource});
            } else {
                group->push_back(&resource);
            }
        }
    }
    return groups;
}

}  // namespace

Image makeTinyPe(std::span<const std::uint8_t> record) {
    using P = TinyPe;
    Image image;
    // The section holds three 0x18-byte directories (at 0, 0x18 and 0x30), a 16-byte data entry at
    // 0x48, then the record at 0x58.
    const std::uint32_t rawSize = putPeHeaders(image, 0x58 + record.size());
    image.bytes.resize(P::kRecord, 0);
    // Each entry's top bit marks a subdirectory, chaining type 16, then id 1, then language 0x409.
    // The last entry points at the data entry with no top bit.
    putDirectory(image, P::kTypeDirectory, 16, 0x80000018);
    putDirectory(image, P::kResources + 0x18, 1, 0x80000030);
    putDirectory(image, P::kResources + 0x30, 0x409, 0x48);
    // The record's RVA is 0x1000 + 0x58, where it starts in the section.
    image.put32(P::kDataEntry, 0x1058);
    image.put32(P::kDataEntry + 4, static_cast<std::uint32_t>(record.size()));
    image.bytes.insert(image.bytes.end(), record.begin(), record.end());
    // Pads the file to the end of the section's size on disk.
    image.bytes.resize(P::kResources + rawSize, 0);
    return image;
}

Image makeTinyPe(std::span<const TinyResource> resources) {
    constexpr std::uint32_t kSubdirectory = 0x80000000;
    constexpr std::uint32_t kSectionRva = 0x1000;
    const auto groups = byName(resources);

    // Where everything goes, relative to the section: the type directory,
    // the name directory, one language directory per name, the data entries,
    // the names, then the data.
    const std::size_t namesDirectory = 16 + 8;
    // The name directory has a 16-byte header and 8 bytes per group. For example, with groups of 2
    // and 1 copies: names directory at 24, language directories at 56 and 88, data entries from
    // 112, names from 160.
    std::size_t next = namesDirectory + 16 + 8 * groups.size();
    std::vector<std::size_t> languageDirectories;
    for (const auto& group : groups) {
        languageDirectories.push_back(next);
        next += 16 + 8 * group.size();
    }
    const std::size_t dataEntries = next;
    next += 16 * resources.size();
    std::vector<std::size_t> nameAt;
    for (const auto& group : groups) {
        nameAt.push_back(next);
        // A name takes a u16 length plus one 16-bit unit per char. Groups known by id take no
        // space here.
        next += group.front()->name.empty() ? 0 : 2 + 2 * group.front()->name.size();
    }

    Image tree;
    // The type directory's single ID entry, type 16, leads to the name directory.
    tree.put16(14, 1);
    tree.put32(16, 16);
    tree.put32(20, kSubdirectory | namesDirectory);
    const auto namedCount = std::count_if(groups.begin(), groups.end(),
                                          [](const auto& g) { return !g.front()->name.empty(); });
    // The header counts named entries first, then id entries, matching the order byName produced.
    tree.put16(namesDirectory + 12, static_cast<std::uint16_t>(namedCount));
    tree.put16(namesDirectory + 14, static_cast<std::uint16_t>(groups.size() - namedCount));
    std::size_t copy = 0;
    for (std::size_t g = 0; g < groups.size(); ++g) {
        const TinyResource& first = *groups[g].front();
        const std::size_t entry = namesDirectory + 16 + 8 * g;
        // A named entry stores the top bit plus the offset of its string. An id entry stores the
        // id itself.
        tree.put32(entry, first.name.empty() ? first.id : kSubdirectory | nameAt[g]);
        tree.put32(entry + 4, kSubdirectory | languageDirectories[g]);
        if (!first.name.empty()) {
            tree.put16(nameAt[g], static_cast<std::uint16_t>(first.name.size()));
            // Each char is widened to one 16-bit unit, with no further encoding.
            for (std::size_t i = 0; i < first.name.size(); ++i)
                tree.put16(nameAt[g] + 2 + 2 * i, first.name[i]);
        }
        tree.put16(languageDirectories[g] + 14, static_cast<std::uint16_t>(groups[g].size()));
        // copy runs across all groups, so the data entries are consecutive in group order.
        for (std::size_t l = 0; l < groups[g].size(); ++l, ++copy) {
            const TinyResource& resource = *groups[g][l];
            const std::size_t language = languageDirectories[g] + 16 + 8 * l;
            const std::size_t dataEntry = dataEntries + 16 * copy;
            // Data goes after both the laid-out area and all data already written, aligned to 8.
            // This matters for the first copy, when tree.bytes may still end before next.
            const std::size_t data = align8(std::max(next, tree.bytes.size()));
            tree.put32(language, resource.language);
            tree.put32(language + 4, static_cast<std::uint32_t>(dataEntry));
            // The data entry holds an RVA, meaning the section's RVA plus the offset within it.
            tree.put32(dataEntry, static_cast<std::uint32_t>(kSectionRva + data));
            tree.put32(dataEntry + 4, static_cast<std::uint32_t>(resource.data.size()));
            tree.bytes.resize(data, 0);
            tree.bytes.insert(tree.bytes.end(), resource.data.begin(), resource.data.end());
        }
    }

    Image image;
    // The headers are built after the tree so the section size is known. The tree is appended at
    // kResources, where putPeHeaders left the buffer's end.
    const std::uint32_t rawSize = putPeHeaders(image, tree.bytes.size());
    image.bytes.insert(image.bytes.end(), tree.bytes.begin(), tree.bytes.end());
    image.bytes.resize(TinyPe::kResources + rawSize, 0);
    return image;
}

Image makeTinyElf(std::span<const std::uint8_t> record, TinyElf layout) {
    // The section name table: an empty name at 0, ".shstrtab" at 1 and ".kestrune_version" at 11.
    // Those offsets are what the section headers below store.
    constexpr std::string_view kNames("\0.shstrtab\0.kestrune_version\0", 29);
    constexpr std::size_t kNamesAt = 0x40;
    constexpr std::size_t kRecordAt = 0x80;
    // Address-sized fields take 8 bytes in a 64-bit layout and 4 in a 32-bit one.
    const int word = layout.wide ? 8 : 4;
    Image image;
    image.bytes.assign(layout.sectionHeader(3), 0);
    std::memcpy(image.bytes.data(),
                "\x7f"
                "ELF",
                4);
    // Bytes 4 to 6 give the class (2 is 64-bit), the data encoding (2 is big-endian) and the
    // version.
    image.bytes[4] = layout.wide ? 2 : 1;
    image.bytes[5] = layout.bigEndian ? 2 : 1;
    image.bytes[6] = 1;
    putElfField(image, layout, 16, 1, 2);  // relocatable
    // e_shoff, whose offset differs between the 32-bit and 64-bit headers.
    putElfField(image, layout, layout.wide ? 0x28 : 0x20, layout.sectionTable(), word);
    const std::size_t counts = layout.wide ? 0x3A : 0x2E;
    // Section header size (64 or 40 bytes), then 3 sections, then index 1 as the section name
    // table.
    putElfField(image, layout, counts, layout.wide ? 64 : 40, 2);
    putElfField(image, layout, counts + 2, 3, 2);
    putElfField(image, layout, counts + 4, 1, 2);

    std::memcpy(&image.bytes[kNamesAt], kNames.data(), kNames.size());
    std::memcpy(&image.bytes[kRecordAt], record.data(), record.size());
    struct Section {
        std::uint32_t name, type;
        std::size_t offset, size;
    };
    // Type 3 is a string table and type 1 is plain program data. Section 0 stays all zero.
    const Section sections[] = {{1, 3, kNamesAt, kNames.size()}, {11, 1, kRecordAt, record.size()}};
    for (std::size_t i = 0; i < 2; ++i) {
        const std::size_t at = layout.sectionHeader(i + 1);
        putElfField(image, layout, at, sections[i].name, 4);
        putElfField(image, layout, at + 4, sections[i].type, 4);
        // sh_offset and sh_size come after name, type, flags and address, so their positions
        // depend on word.
        putElfField(image, layout, at + 8 + 2 * word, sections[i].offset, word);
        putElfField(image, layout, at + 8 + 3 * word, sections[i].size, word);
    }
    return image;
}

std::vector<std::uint8_t> sampleRecord() {
    static constexpr vb::StringEntry kStrings[] = {
        {"CompanyName", "Nalvor"},        {"FileDescription", "Tiny image"},
        {"FileVersion", "9.8.7.6"},       {"InternalName", "tiny"},
        {"LegalCopyright", "(C) Nalvor"}, {"OriginalFilename", "tiny.exe"},
        {"ProductName", "Sonavel Tiny"},  {"ProductVersion", "9.8"},
    };
    static constexpr vb::StringTable kTables[] = {{"040904b0", kStrings}};
    // Packs language 0x0409 in the low 16 bits and code page 1200 (0x04b0) in the high 16 bits,
    // matching the table key "040904b0".
    static constexpr std::uint32_t kTranslations[] = {0x0409 | 1200u << 16};
    return vb::toBytes({.fileVersion = {9, 8, 7, 6},
                        .productVersion = {9, 8, 0, 0},
                        .fileFlags = 0x0A,
                        .tables = kTables,
                        .translations = kTranslations});
}

}  // namespace kestrune::test
