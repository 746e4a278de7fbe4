// Reads the strings, release flags and version numbers of a VS_VERSIONINFO
// record, in its 32-bit or its 16-bit layout. Every block is checked against
// the block that holds it, so damaged lengths end the walk instead of reading
// past the record.

#include <array>
#include <cctype>
#include <string_view>

#include "platform/LittleEndian.h"
#include "platform/PeVersionReader.h"
#include "platform/Utf.h"
#include "platform/VersionInfo.h"

namespace kestrune::platform {

namespace {

constexpr std::uint32_t kFixedSignature = 0xFEEF04BD;
constexpr std::size_t kFixedSize = 52;
constexpr std::uint32_t kPreRelease = 0x2;
constexpr std::uint32_t kPrivateBuild = 0x8;
constexpr std::uint32_t kSpecialBuild = 0x20;
constexpr std::uint16_t kTextValue = 1;

// Where Windows-1252 differs from Latin-1 (0x80 to 0x9F). The five unused
// bytes keep their C1 value, as Windows converts them.
constexpr std::array<char16_t, 32> kWindows1252High{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// 16-bit records keep their text in the ANSI code page; the Western one
// (1252) is the code page of the Windows versions that wrote them here.
char16_t fromWindows1252(std::uint8_t byte) {
    return byte >= 0x80 && byte < 0xA0 ? kWindows1252High[byte - 0x80] : char16_t{byte};
}

struct Block {
    std::size_t end;
    std::u16string key;
    std::size_t value;     // start of the value
    std::size_t children;  // start of the first child
    std::uint16_t valueLength;
};

class BlobView {
  public:
    BlobView(std::span<const std::uint8_t> bytes, VersionBlobFormat format)
        : bytes_(bytes), wide_(format == VersionBlobFormat::Win32) {}

    std::uint16_t u16(std::size_t at) const { return le16(bytes_.data() + at); }
    std::uint32_t u32(std::size_t at) const { return le32(bytes_.data() + at); }

    // The block at `start`, when it fits inside [start, limit). Its header is
    // wLength, wValueLength and, in 32-bit records only, wType.
    std::optional<Block> block(std::size_t start, std::size_t limit) const {
        const std::size_t header = wide_ ? 6 : 4;
        if (limit > bytes_.size() || start + header > limit) return std::nullopt;
        const std::size_t length = u16(start);
        if (length < header || length > limit - start) return std::nullopt;
        Block result{start + length, {}, 0, 0, u16(start + 2)};
        const auto keyEnd = readKey(start + header, result.end, result.key);
        if (!keyEnd) return std::nullopt;
        result.value = std::min(align4(*keyEnd), result.end);
        result.children =
            std::min(align4(result.value + valueBytes(start, result.valueLength)), result.end);
        return result;
    }

    // Calls `visit` for each child of `parent`, in stored order; stops at the
    // first child that does not fit.
    template <typename Visit>
    void forEachChild(const Block& parent, Visit visit) const {
        std::size_t at = parent.children;
        while (at < parent.end) {
            const auto child = block(at, parent.end);
            if (!child) return;
            visit(*child);
            at = align4(child->end);
        }
    }

    // The text of a String block up to its terminating NUL, as UTF-8.
    std::string text(const Block& string) const {
        std::u16string result;
        const std::size_t unit = wide_ ? 2 : 1;
        for (std::size_t at = string.value; at + unit <= string.end; at += unit) {
            const char16_t c = wide_ ? u16(at) : fromWindows1252(bytes_[at]);
            if (c == 0) break;
            result.push_back(c);
        }
        return utf16ToUtf8(result);
    }

  private:
    static std::size_t align4(std::size_t at) { return (at + 3) & ~std::size_t{3}; }

    // 32-bit text values count UTF-16 units; everything else counts bytes.
    std::size_t valueBytes(std::size_t start, std::uint16_t valueLength) const {
        return wide_ && u16(start + 4) == kTextValue ? valueLength * 2ull : valueLength;
    }

    // Reads the NUL-terminated key at `at`; returns where it ends.
    std::optional<std::size_t> readKey(std::size_t at, std::size_t end, std::u16string& key) const {
        const std::size_t unit = wide_ ? 2 : 1;
        while (at + unit <= end) {
            const char16_t c = wide_ ? u16(at) : char16_t{bytes_[at]};
            at += unit;
            if (c == 0) return at;
            key.push_back(c);
        }
        return std::nullopt;
    }

    std::span<const std::uint8_t> bytes_;
    bool wide_;
};

bool sameKey(std::u16string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i] > 0x7F || std::tolower(static_cast<unsigned char>(a[i])) !=
                               std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// A string table's key, "040904b0": language, then code page, in hex; read
// as language << 16 | code page.
std::optional<std::uint32_t> tableKey(std::u16string_view key) {
    if (key.size() != 8) return std::nullopt;
    std::uint32_t value = 0;
    for (const char16_t c : key) {
        const int digit = c >= '0' && c <= '9'   ? c - '0'
                          : c >= 'a' && c <= 'f' ? c - 'a' + 10
                          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                                 : -1;
        if (digit < 0) return std::nullopt;
        value = value << 4 | static_cast<std::uint32_t>(digit);
    }
    return value;
}

struct RecordParts {
    std::vector<Block> tables;
    std::optional<std::uint32_t> firstTranslation;  // as tableKey reads a key
};

void collectTranslation(const BlobView& view, const Block& varFileInfo, RecordParts& parts) {
    view.forEachChild(varFileInfo, [&](const Block& var) {
        if (parts.firstTranslation || !sameKey(var.key, "Translation")) return;
        if (var.value + 4 > var.end) return;
        parts.firstTranslation =
            static_cast<std::uint32_t>(view.u16(var.value)) << 16 | view.u16(var.value + 2);
    });
}

RecordParts collectParts(const BlobView& view, const Block& root) {
    RecordParts parts;
    view.forEachChild(root, [&](const Block& child) {
        if (sameKey(child.key, "StringFileInfo")) {
            view.forEachChild(child, [&](const Block& table) { parts.tables.push_back(table); });
        } else if (sameKey(child.key, "VarFileInfo")) {
            collectTranslation(view, child, parts);
        }
    });
    return parts;
}

// Programs show the table that the first Translation entry names, language
// and code page alike. A record that lists none, or names a table it does not
// hold, shows the table Windows' language order picks (preferredLanguage).
const Block* chooseTable(const RecordParts& parts, LanguageId userLanguage) {
    std::vector<std::optional<LanguageId>> languages;
    for (const Block& table : parts.tables) {
        const auto key = tableKey(table.key);
        if (key && key == parts.firstTranslation) return &table;
        languages.push_back(key ? std::optional<LanguageId>(*key >> 16) : std::nullopt);
    }
    const auto chosen = preferredLanguage(languages, userLanguage);
    return chosen ? &parts.tables[*chosen] : nullptr;
}

void readStrings(const BlobView& view, const Block& table, VersionRecord& record) {
    std::array<bool, kVersionStrings.size()> seen{};
    view.forEachChild(table, [&](const Block& string) {
        for (std::size_t i = 0; i < kVersionStrings.size(); ++i) {
            if (seen[i] || !sameKey(string.key, kVersionStrings[i].name)) continue;
            record.*kVersionStrings[i].member = view.text(string);
            seen[i] = true;
        }
    });
}

// Windows reports dwFileFlags as stored, without applying dwFileFlagsMask;
// so do we.
void readFixedPart(const BlobView& view, const Block& root, VersionRecord& record) {
    if (root.valueLength < kFixedSize || root.value + kFixedSize > root.end) return;
    if (view.u32(root.value) != kFixedSignature) return;
    const auto version = [&](std::size_t at) {
        const std::uint32_t high = view.u32(root.value + at);
        const std::uint32_t low = view.u32(root.value + at + 4);
        return std::array<std::uint16_t, 4>{
            static_cast<std::uint16_t>(high >> 16), static_cast<std::uint16_t>(high),
            static_cast<std::uint16_t>(low >> 16), static_cast<std::uint16_t>(low)};
    };
    record.fixedFileVersion = version(8);
    record.fixedProductVersion = version(16);
    const std::uint32_t flags = view.u32(root.value + 28);
    record.preRelease = flags & kPreRelease;
    record.privateBuild = flags & kPrivateBuild;
    record.specialBuild = flags & kSpecialBuild;
}

}  // namespace

bool parseVersionBlob(std::span<const std::uint8_t> blob, VersionRecord& record,
                      VersionBlobFormat format, LanguageId userLanguage) {
    const BlobView view(blob, format);
    const auto root = view.block(0, blob.size());
    if (!root || !sameKey(root->key, "VS_VERSION_INFO")) return false;
    readFixedPart(view, *root, record);
    const RecordParts parts = collectParts(view, *root);
    if (const Block* table = chooseTable(parts, userLanguage)) readStrings(view, *table, record);
    return true;
}

}  // namespace kestrune::platform
