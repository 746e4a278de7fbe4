#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kestrune::test {

// Small images built in memory around a version record, with the places of
// their fields known, so that tests can damage exactly one of them.
struct Image {
    std::vector<std::uint8_t> bytes;
    void put16(std::size_t at, std::uint16_t value);
    void put32(std::size_t at, std::uint32_t value);
};

// A PE32 file: headers, then one ".rsrc" section at file offset 0x200 (RVA
// 0x1000) holding type 16 -> name 1 -> language 0x409 -> the record.
struct TinyPe {
    static constexpr std::size_t kLfanew = 0x3C;
    static constexpr std::size_t kSectionCount = 0x46;
    static constexpr std::size_t kResourceDirectory = 0x58 + 96 + 2 * 8;
    static constexpr std::size_t kSectionHeader = 0x138;
    static constexpr std::size_t kResources = 0x200;
    static constexpr std::size_t kTypeDirectory = kResources;
    static constexpr std::size_t kTypeEntry = kResources + 0x10;
    static constexpr std::size_t kNameEntry = kResources + 0x28;
    static constexpr std::size_t kLanguageEntry = kResources + 0x40;
    static constexpr std::size_t kDataEntry = kResources + 0x48;
    static constexpr std::size_t kRecord = kResources + 0x58;
};
Image makeTinyPe(std::span<const std::uint8_t> record);

// One copy of a resource of type 16 (RT_VERSION) in a tiny PE.
struct TinyResource {
    std::uint32_t id = 1;  // the resource id, when it has no name
    std::u16string name;   // a named resource when not empty
    std::uint16_t language = 0x0409;
    std::vector<std::uint8_t> data;
};

// A PE32 like the one above, holding the given resources: named entries
// first, then IDs, each with its languages in the order given.
Image makeTinyPe(std::span<const TinyResource> resources);

// An ELF file whose ".kestrune_version" section holds the record; sections:
// 0 null, 1 ".shstrtab", 2 ".kestrune_version".
struct TinyElf {
    bool wide;
    bool bigEndian;
    std::size_t sectionTable() const { return 0x1000; }  // after a record of up to 3.9 KB
    std::size_t sectionHeader(std::size_t index) const {
        return sectionTable() + index * (wide ? 64 : 40);
    }
};
Image makeTinyElf(std::span<const std::uint8_t> record, TinyElf layout);

// A complete record: all eight strings, pre-release and private build set.
std::vector<std::uint8_t> sampleRecord();

}  // namespace kestrune::test
