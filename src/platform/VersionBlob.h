#pragma once

// Writes VS_VERSIONINFO records. Everything is constexpr so that the build can
// bake our own record into the executable; tests use it at run time to make
// records of any shape.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace kestrune::platform::versionblob {

struct StringEntry {
    std::string_view name;
    std::string_view value;  // UTF-8
};

struct StringTable {
    std::string_view key;  // language and code page in hex, e.g. "040904b0"
    std::span<const StringEntry> strings;
};

struct Record {
    std::array<std::uint16_t, 4> fileVersion{};
    std::array<std::uint16_t, 4> productVersion{};
    std::uint32_t fileFlagsMask = 0x3F;
    std::uint32_t fileFlags = 0;
    std::uint32_t fileOs = 0x40004;  // VOS_NT_WINDOWS32
    std::uint32_t fileType = 1;      // VFT_APP
    std::span<const StringTable> tables;
    std::span<const std::uint32_t> translations;  // language | code page << 16
};

// "1.0.0.7" -> {1, 0, 0, 7}; missing parts are 0.
constexpr std::array<std::uint16_t, 4> parseDottedVersion(std::string_view text) {
    std::array<std::uint16_t, 4> parts{};
    std::size_t index = 0;
    for (char c : text) {
        if (c == '.') {
            if (++index == parts.size()) break;
        } else if (c >= '0' && c <= '9') {
            parts[index] = static_cast<std::uint16_t>(parts[index] * 10 + (c - '0'));
        }
    }
    return parts;
}

class VectorSink {
  public:
    constexpr std::size_t size() const { return bytes.size(); }
    constexpr void put(std::uint8_t byte) { bytes.push_back(byte); }
    constexpr void patch(std::size_t at, std::uint8_t byte) { bytes[at] = byte; }
    std::vector<std::uint8_t> bytes;
};

class CountingSink {
  public:
    constexpr std::size_t size() const { return count_; }
    constexpr void put(std::uint8_t) { ++count_; }
    constexpr void patch(std::size_t, std::uint8_t) {}

  private:
    std::size_t count_ = 0;
};

template <std::size_t N>
class ArraySink {
  public:
    constexpr explicit ArraySink(std::array<std::uint8_t, N>& out) : out_(out) {}
    constexpr std::size_t size() const { return count_; }
    constexpr void put(std::uint8_t byte) { out_[count_++] = byte; }
    constexpr void patch(std::size_t at, std::uint8_t byte) { out_[at] = byte; }

  private:
    std::array<std::uint8_t, N>& out_;
    std::size_t count_ = 0;
};

namespace detail {

template <typename Sink>
constexpr void put16(Sink& sink, std::uint32_t value) {
    sink.put(static_cast<std::uint8_t>(value & 0xFF));
    sink.put(static_cast<std::uint8_t>(value >> 8 & 0xFF));
}

template <typename Sink>
constexpr void put32(Sink& sink, std::uint32_t value) {
    put16(sink, value & 0xFFFF);
    put16(sink, value >> 16);
}

template <typename Sink>
constexpr void pad4(Sink& sink) {
    while (sink.size() % 4 != 0) sink.put(0);
}

// UTF-8 in, UTF-16 out; returns the number of code units written.
template <typename Sink>
constexpr std::size_t putUtf16(Sink& sink, std::string_view text) {
    std::size_t units = 0;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t extra = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
        std::uint32_t code = extra == 0 ? lead : lead & (0x3F >> extra);
        for (std::size_t k = 1; k <= extra && i + k < text.size(); ++k)
            code = code << 6 | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        i += extra + 1;
        if (code >= 0x10000) {
            code -= 0x10000;
            put16(sink, 0xD800 | code >> 10);
            put16(sink, 0xDC00 | (code & 0x3FF));
            units += 2;
        } else {
            put16(sink, code);
            units += 1;
        }
    }
    return units;
}

constexpr std::size_t utf16Length(std::string_view text) {
    CountingSink counter;
    return putUtf16(counter, text);
}

// Writes the header and key of a block and returns where it starts; the
// length is filled in by endBlock.
template <typename Sink>
constexpr std::size_t beginBlock(Sink& sink, std::string_view key, std::uint32_t valueLength,
                                 std::uint32_t type) {
    pad4(sink);
    const std::size_t start = sink.size();
    put16(sink, 0);
    put16(sink, valueLength);
    put16(sink, type);
    putUtf16(sink, key);
    put16(sink, 0);
    pad4(sink);
    return start;
}

template <typename Sink>
constexpr void endBlock(Sink& sink, std::size_t start) {
    const std::size_t length = sink.size() - start;
    sink.patch(start, static_cast<std::uint8_t>(length & 0xFF));
    sink.patch(start + 1, static_cast<std::uint8_t>(length >> 8 & 0xFF));
}

template <typename Sink>
constexpr void putFixedInfo(Sink& sink, const Record& record) {
    const auto pair = [](std::uint32_t high, std::uint32_t low) { return high << 16 | low; };
    const auto high = [&](const std::array<std::uint16_t, 4>& v) { return pair(v[0], v[1]); };
    const auto low = [&](const std::array<std::uint16_t, 4>& v) { return pair(v[2], v[3]); };
    put32(sink, 0xFEEF04BD);
    put32(sink, 0x10000);
    put32(sink, high(record.fileVersion));
    put32(sink, low(record.fileVersion));
    put32(sink, high(record.productVersion));
    put32(sink, low(record.productVersion));
    put32(sink, record.fileFlagsMask);
    put32(sink, record.fileFlags);
    put32(sink, record.fileOs);
    put32(sink, record.fileType);
    put32(sink, 0);  // subtype
    put32(sink, 0);  // date, high
    put32(sink, 0);  // date, low
}

template <typename Sink>
constexpr void putStringTable(Sink& sink, const StringTable& table) {
    const std::size_t start = beginBlock(sink, table.key, 0, 1);
    for (const StringEntry& entry : table.strings) {
        const std::size_t length = utf16Length(entry.value) + 1;
        const std::size_t string = beginBlock(sink, entry.name, length, 1);
        putUtf16(sink, entry.value);
        put16(sink, 0);
        endBlock(sink, string);
    }
    endBlock(sink, start);
}

}  // namespace detail

template <typename Sink>
constexpr void write(const Record& record, Sink& sink) {
    using namespace detail;
    const std::size_t root = beginBlock(sink, "VS_VERSION_INFO", 52, 0);
    putFixedInfo(sink, record);
    if (!record.tables.empty()) {
        const std::size_t info = beginBlock(sink, "StringFileInfo", 0, 1);
        for (const StringTable& table : record.tables) putStringTable(sink, table);
        endBlock(sink, info);
    }
    if (!record.translations.empty()) {
        const std::size_t info = beginBlock(sink, "VarFileInfo", 0, 1);
        const std::size_t var = beginBlock(sink, "Translation", record.translations.size() * 4, 0);
        for (std::uint32_t translation : record.translations) put32(sink, translation);
        endBlock(sink, var);
        endBlock(sink, info);
    }
    endBlock(sink, root);
}

inline std::vector<std::uint8_t> toBytes(const Record& record) {
    VectorSink sink;
    write(record, sink);
    return std::move(sink.bytes);
}

// The record as an array fixed at compile time.
template <const Record& R>
constexpr auto toArray() {
    constexpr std::size_t size = [] {
        CountingSink counter;
        write(R, counter);
        return counter.size();
    }();
    std::array<std::uint8_t, size> out{};
    ArraySink<size> sink(out);
    write(R, sink);
    return out;
}

}  // namespace kestrune::platform::versionblob
