// Version records through the system's own version API, which also reads the
// 16-bit records of NE files.

#include <array>
#include <cstdio>
#include <cstring>
#include <cwchar>
#include <optional>
#include <vector>

#include "platform/FileFacts.h"
#include "platform/VersionInfo.h"
#include "platform/VersionLanguage.h"
#include "platform/win32/WinText.h"

namespace kestrune::platform {

namespace {

constexpr DWORD kPreRelease = 0x2;
constexpr DWORD kPrivateBuild = 0x8;
constexpr DWORD kSpecialBuild = 0x20;

struct Translation {
    WORD language;
    WORD codePage;
};

std::optional<std::vector<std::uint8_t>> versionBlock(const std::wstring& path) {
    DWORD ignored = 0;
    const DWORD size = ::GetFileVersionInfoSizeW(path.c_str(), &ignored);
    if (size == 0) return std::nullopt;
    std::vector<std::uint8_t> block(size);
    if (!::GetFileVersionInfoW(path.c_str(), 0, size, block.data())) return std::nullopt;
    return block;
}

// The value at `subBlock`, or nothing; `length` is in characters for texts
// and in bytes for the rest, as the API gives it.
const void* query(const std::vector<std::uint8_t>& block, const std::wstring& subBlock,
                  UINT& length) {
    void* value = nullptr;
    length = 0;
    if (!::VerQueryValueW(block.data(), subBlock.c_str(), &value, &length)) return nullptr;
    return value;
}

std::wstring tableName(const Translation& translation) {
    wchar_t name[16];
    std::swprintf(name, 16, L"%04x%04x", translation.language, translation.codePage);
    return name;
}

// One node of the record as stored: the 32-bit layout (length, value length,
// type, UTF-16 key) or the 16-bit layout of NE files (length, value length,
// 8-bit key). Children follow the value, each on a 4-byte boundary.
class RecordNode {
  public:
    RecordNode(const std::vector<std::uint8_t>& block, std::size_t at, std::size_t end, bool wide)
        : block_(&block), at_(at), end_(end), wide_(wide) {}

    bool valid() const { return at_ + 4 <= end_ && length() >= 4 && at_ + length() <= end_; }
    std::size_t length() const { return word(at_); }

    std::wstring key() const {
        std::wstring key;
        for (std::size_t at = keyStart(); at < nodeEnd(); at += unit()) {
            const wchar_t c = wide_ ? word(at) : (*block_)[at];
            if (c == 0) break;
            key += c;
        }
        return key;
    }

    // The first child, or an invalid node.
    RecordNode firstChild() const {
        std::size_t at = aligned(keyStart() + (key().size() + 1) * unit());
        const std::size_t valueBytes =
            wide_ && word(at_ + 4) == 1 ? word(at_ + 2) * 2u : word(at_ + 2);
        return RecordNode(*block_, aligned(at + valueBytes), nodeEnd(), wide_);
    }
    RecordNode next() const { return RecordNode(*block_, aligned(at_ + length()), end_, wide_); }

  private:
    static std::size_t aligned(std::size_t at) { return (at + 3) & ~std::size_t{3}; }
    std::size_t unit() const { return wide_ ? 2 : 1; }
    std::size_t keyStart() const { return at_ + (wide_ ? 6 : 4); }
    std::size_t nodeEnd() const { return at_ + length(); }
    std::uint16_t word(std::size_t at) const {
        return at + 2 <= block_->size()
                   ? static_cast<std::uint16_t>((*block_)[at] | (*block_)[at + 1] << 8)
                   : 0;
    }

    const std::vector<std::uint8_t>* block_;
    std::size_t at_;
    std::size_t end_;
    bool wide_;
};

// The names of the string tables the record stores, in their order.
std::vector<std::wstring> storedTables(const std::vector<std::uint8_t>& block) {
    static constexpr char kRootKey[] = "VS_VERSION_INFO";
    const bool narrowLayout = block.size() >= 4 + sizeof kRootKey &&
                              std::memcmp(&block[4], kRootKey, sizeof kRootKey) == 0;
    const RecordNode root(block, 0, block.size(), !narrowLayout);
    std::vector<std::wstring> tables;
    if (!root.valid()) return tables;
    for (RecordNode child = root.firstChild(); child.valid(); child = child.next()) {
        if (child.key() != L"StringFileInfo") continue;
        for (RecordNode table = child.firstChild(); table.valid(); table = table.next())
            tables.push_back(table.key());
    }
    return tables;
}

// The language of a table named by eight hex digits (language, code page).
std::optional<LanguageId> tableLanguage(const std::wstring& name) {
    if (name.size() != 8) return std::nullopt;
    wchar_t* end = nullptr;
    const unsigned long value = std::wcstoul(name.c_str(), &end, 16);
    if (end != name.c_str() + name.size()) return std::nullopt;
    return static_cast<LanguageId>(value >> 16);
}

bool sameName(const std::wstring& a, const std::wstring& b) {
    return ::CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                  static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// The string table programs show: the one the first Translation entry names;
// for a record that lists none, or names a table it does not hold, the one
// Windows' language order picks.
std::optional<std::wstring> chosenTable(const std::vector<std::uint8_t>& block,
                                        LanguageId userLanguage) {
    const std::vector<std::wstring> tables = storedTables(block);
    UINT length = 0;
    const auto* listed =
        static_cast<const Translation*>(query(block, L"\\VarFileInfo\\Translation", length));
    if (listed && length >= sizeof(Translation)) {
        const std::wstring wanted = tableName(listed[0]);
        for (const std::wstring& table : tables) {
            if (sameName(table, wanted)) return table;
        }
    }
    std::vector<std::optional<LanguageId>> languages;
    for (const std::wstring& table : tables) languages.push_back(tableLanguage(table));
    const auto chosen = preferredLanguage(languages, userLanguage);
    return chosen ? std::optional(tables[*chosen]) : std::nullopt;
}

std::string text(const std::vector<std::uint8_t>& block, const std::wstring& table,
                 const wchar_t* name) {
    UINT length = 0;
    const auto* value = static_cast<const wchar_t*>(
        query(block, L"\\StringFileInfo\\" + table + L"\\" + name, length));
    return value ? win32::narrowUpToNul(value, length) : std::string();
}

void readStrings(const std::vector<std::uint8_t>& block, VersionRecord& record,
                 LanguageId userLanguage) {
    const auto table = chosenTable(block, userLanguage);
    if (!table) return;
    const std::wstring& name = *table;
    for (const auto& field : kVersionStrings) {
        const std::wstring key(field.name.begin(), field.name.end());  // the names are ASCII
        record.*field.member = text(block, name, key.c_str());
    }
}

std::array<std::uint16_t, 4> versionParts(DWORD mostSignificant, DWORD leastSignificant) {
    return {HIWORD(mostSignificant), LOWORD(mostSignificant), HIWORD(leastSignificant),
            LOWORD(leastSignificant)};
}

// The flags as stored: Windows applies no mask to them either.
void readFixedPart(const std::vector<std::uint8_t>& block, VersionRecord& record) {
    UINT length = 0;
    const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(query(block, L"\\", length));
    if (!fixed || length < sizeof(VS_FIXEDFILEINFO)) return;
    record.preRelease = fixed->dwFileFlags & kPreRelease;
    record.privateBuild = fixed->dwFileFlags & kPrivateBuild;
    record.specialBuild = fixed->dwFileFlags & kSpecialBuild;
    record.fixedFileVersion = versionParts(fixed->dwFileVersionMS, fixed->dwFileVersionLS);
    record.fixedProductVersion = versionParts(fixed->dwProductVersionMS, fixed->dwProductVersionLS);
}

}  // namespace

VersionRecord readVersionRecord(const std::string& path, LanguageId userLanguage) {
    VersionRecord record;
    if (!readFileFacts(path, record)) return {};
    const auto block = versionBlock(win32::filePath(path));
    if (!block) return record;
    readStrings(*block, record, userLanguage);
    readFixedPart(*block, record);
    return record;
}

}  // namespace kestrune::platform
