// Reads the strings and release flags of a VS_VERSIONINFO record. Every
// block is checked against the block that holds it, so damaged lengths end
// the walk instead of reading past the record.

#include <array>
#include <cctype>
#include <cstdio>
#include <string_view>

#include "platform/LittleEndian.h"
#include "platform/PeVersionReader.h"
#include "platform/Utf.h"

namespace kestrune::platform {

namespace {

constexpr std::uint32_t kFixedSignature = 0xFEEF04BD;
constexpr std::size_t kFixedSize = 52;
constexpr std::uint32_t kPreRelease = 0x2;
constexpr std::uint32_t kPrivateBuild = 0x8;
constexpr std::uint32_t kSpecialBuild = 0x20;

struct Block {
    std::size_t end;
    std::u16string key;
    std::size_t value;     // start of the value
    std::size_t children;  // start of the first child
    std::uint16_t valueLength;
};

class BlobView {
  public:
    explicit BlobView(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::uint16_t u16(std::size_t at) const { return le16(bytes_.data() + at); }
    std::uint32_t u32(std::size_t at) const { return le32(bytes_.data() + at); }

    // The block at `start`, when it fits inside [start, limit).
    std::optional<Block> block(std::size_t start, std::size_t limit) const {
        if (limit > bytes_.size() || start + 6 > limit) return std::nullopt;
        const std::size_t length = u16(start);
        if (length < 6 || length > limit - start) return std::nullopt;
        Block result{start + length, {}, 0, 0, u16(start + 2)};
        std::size_t at = start + 6;
        while (true) {
            if (at + 2 > result.end) return std::nullopt;
            const char16_t unit = u16(at);
            at += 2;
            if (unit == 0) break;
            result.key.push_back(unit);
        }
        result.value = std::min(align4(at), result.end);
        const std::size_t valueBytes =
            u16(start + 4) == 1 ? result.valueLength * 2ull : result.valueLength;
        result.children = std::min(align4(result.value + valueBytes), result.end);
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

    // The text of a String block: UTF-16 up to its terminating NUL.
    std::u16string text(const Block& string) const {
        std::u16string result;
        for (std::size_t at = string.value; at + 2 <= string.end; at += 2) {
            const char16_t unit = u16(at);
            if (unit == 0) break;
            result.push_back(unit);
        }
        return result;
    }

  private:
    static std::size_t align4(std::size_t at) { return (at + 3) & ~std::size_t{3}; }
    std::span<const std::uint8_t> bytes_;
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

struct RecordParts {
    std::vector<Block> tables;
    std::optional<std::string> firstTranslation;  // "040904b0"
};

void collectTranslation(const BlobView& view, const Block& varFileInfo, RecordParts& parts) {
    view.forEachChild(varFileInfo, [&](const Block& var) {
        if (parts.firstTranslation || !sameKey(var.key, "Translation")) return;
        if (var.value + 4 > var.end) return;
        char key[9];
        std::snprintf(key, sizeof key, "%04x%04x", view.u16(var.value), view.u16(var.value + 2));
        parts.firstTranslation = key;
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

// The table of the first listed translation; the first stored one when the
// record lists none or none matches.
const Block* chooseTable(const RecordParts& parts) {
    if (parts.tables.empty()) return nullptr;
    if (parts.firstTranslation) {
        for (const Block& table : parts.tables)
            if (sameKey(table.key, *parts.firstTranslation)) return &table;
    }
    return &parts.tables.front();
}

struct StringField {
    std::string_view name;
    std::string VersionRecord::*member;
};

constexpr std::array kStringFields{
    StringField{"CompanyName", &VersionRecord::companyName},
    StringField{"FileDescription", &VersionRecord::fileDescription},
    StringField{"FileVersion", &VersionRecord::fileVersion},
    StringField{"InternalName", &VersionRecord::internalName},
    StringField{"LegalCopyright", &VersionRecord::legalCopyright},
    StringField{"OriginalFilename", &VersionRecord::originalFilename},
    StringField{"ProductName", &VersionRecord::productName},
    StringField{"ProductVersion", &VersionRecord::productVersion},
};

void readStrings(const BlobView& view, const Block& table, VersionRecord& record) {
    std::array<bool, kStringFields.size()> seen{};
    view.forEachChild(table, [&](const Block& string) {
        for (std::size_t i = 0; i < kStringFields.size(); ++i) {
            if (seen[i] || !sameKey(string.key, kStringFields[i].name)) continue;
            record.*kStringFields[i].member = utf16ToUtf8(view.text(string));
            seen[i] = true;
        }
    });
}

// Windows reports dwFileFlags as stored, without applying dwFileFlagsMask;
// so do we.
void readFlags(const BlobView& view, const Block& root, VersionRecord& record) {
    if (root.valueLength < kFixedSize || root.value + kFixedSize > root.end) return;
    if (view.u32(root.value) != kFixedSignature) return;
    const std::uint32_t flags = view.u32(root.value + 28);
    record.preRelease = flags & kPreRelease;
    record.privateBuild = flags & kPrivateBuild;
    record.specialBuild = flags & kSpecialBuild;
}

}  // namespace

bool parseVersionBlob(std::span<const std::uint8_t> blob, VersionRecord& record) {
    const BlobView view(blob);
    const auto root = view.block(0, blob.size());
    if (!root || !sameKey(root->key, "VS_VERSION_INFO")) return false;
    readFlags(view, *root, record);
    const RecordParts parts = collectParts(view, *root);
    if (const Block* table = chooseTable(parts)) readStrings(view, *table, record);
    return true;
}

}  // namespace kestrune::platform
