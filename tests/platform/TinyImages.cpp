#include "TinyImages.h"

#include <cstring>
#include <string_view>

#include "platform/VersionBlob.h"

namespace kestrune::test {

namespace vb = platform::versionblob;

void Image::put16(std::size_t at, std::uint16_t value) {
    if (bytes.size() < at + 2) bytes.resize(at + 2);
    bytes[at] = value & 0xFF;
    bytes[at + 1] = value >> 8;
}

void Image::put32(std::size_t at, std::uint32_t value) {
    put16(at, value & 0xFFFF);
    put16(at + 2, value >> 16);
}

namespace {

// A resource directory with one ID entry.
void putDirectory(Image& image, std::size_t at, std::uint32_t id, std::uint32_t target) {
    image.put16(at + 14, 1);
    image.put32(at + 16, id);
    image.put32(at + 20, target);
}

void putElfField(Image& image, const TinyElf& layout, std::size_t at, std::uint64_t value,
                 int size) {
    if (image.bytes.size() < at + size) image.bytes.resize(at + size);
    for (int i = 0; i < size; ++i) {
        const int shift = layout.bigEndian ? (size - 1 - i) * 8 : i * 8;
        image.bytes[at + i] = static_cast<std::uint8_t>(value >> shift);
    }
}

}  // namespace

Image makeTinyPe(std::span<const std::uint8_t> record) {
    using P = TinyPe;
    Image image;
    image.bytes.assign(P::kRecord, 0);
    image.bytes[0] = 'M';
    image.bytes[1] = 'Z';
    image.put32(P::kLfanew, 0x40);
    std::memcpy(&image.bytes[0x40], "PE\0\0", 4);
    image.put16(0x44, 0x14C);  // i386
    image.put16(P::kSectionCount, 1);
    image.put16(0x54, 0xE0);    // size of the optional header
    image.put16(0x56, 0x0102);  // executable, 32-bit
    image.put16(0x58, 0x10B);   // PE32
    image.put32(0x58 + 32, 0x1000);
    image.put32(0x58 + 36, 0x200);
    image.put32(0x58 + 92, 16);

    const std::uint32_t rsrcSize = static_cast<std::uint32_t>(0x58 + record.size());
    const std::uint32_t rawSize = (rsrcSize + 0x1FF) & ~0x1FFu;
    image.put32(P::kResourceDirectory, 0x1000);
    image.put32(P::kResourceDirectory + 4, rsrcSize);
    std::memcpy(&image.bytes[P::kSectionHeader], ".rsrc", 5);
    image.put32(P::kSectionHeader + 8, rsrcSize);
    image.put32(P::kSectionHeader + 12, 0x1000);
    image.put32(P::kSectionHeader + 16, rawSize);
    image.put32(P::kSectionHeader + 20, P::kResources);

    putDirectory(image, P::kTypeDirectory, 16, 0x80000018);
    putDirectory(image, P::kResources + 0x18, 1, 0x80000030);
    putDirectory(image, P::kResources + 0x30, 0x409, 0x48);
    image.put32(P::kDataEntry, 0x1058);
    image.put32(P::kDataEntry + 4, static_cast<std::uint32_t>(record.size()));
    image.bytes.insert(image.bytes.end(), record.begin(), record.end());
    image.bytes.resize(P::kResources + rawSize, 0);
    return image;
}

Image makeTinyElf(std::span<const std::uint8_t> record, TinyElf layout) {
    constexpr std::string_view kNames("\0.shstrtab\0.kestrune_version\0", 29);
    constexpr std::size_t kNamesAt = 0x40;
    constexpr std::size_t kRecordAt = 0x80;
    const int word = layout.wide ? 8 : 4;
    Image image;
    image.bytes.assign(layout.sectionHeader(3), 0);
    std::memcpy(image.bytes.data(),
                "\x7f"
                "ELF",
                4);
    image.bytes[4] = layout.wide ? 2 : 1;
    image.bytes[5] = layout.bigEndian ? 2 : 1;
    image.bytes[6] = 1;
    putElfField(image, layout, 16, 1, 2);  // relocatable
    putElfField(image, layout, layout.wide ? 0x28 : 0x20, layout.sectionTable(), word);
    const std::size_t counts = layout.wide ? 0x3A : 0x2E;
    putElfField(image, layout, counts, layout.wide ? 64 : 40, 2);
    putElfField(image, layout, counts + 2, 3, 2);
    putElfField(image, layout, counts + 4, 1, 2);

    std::memcpy(&image.bytes[kNamesAt], kNames.data(), kNames.size());
    std::memcpy(&image.bytes[kRecordAt], record.data(), record.size());
    struct Section {
        std::uint32_t name, type;
        std::size_t offset, size;
    };
    const Section sections[] = {{1, 3, kNamesAt, kNames.size()}, {11, 1, kRecordAt, record.size()}};
    for (std::size_t i = 0; i < 2; ++i) {
        const std::size_t at = layout.sectionHeader(i + 1);
        putElfField(image, layout, at, sections[i].name, 4);
        putElfField(image, layout, at + 4, sections[i].type, 4);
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
    static constexpr std::uint32_t kTranslations[] = {0x0409 | 1200u << 16};
    return vb::toBytes({.fileVersion = {9, 8, 7, 6},
                        .productVersion = {9, 8, 0, 0},
                        .fileFlags = 0x0A,
                        .tables = kTables,
                        .translations = kTranslations});
}

}  // namespace kestrune::test
