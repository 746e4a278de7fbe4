/*
 * Encodes and decodes Shell Link (.lnk) files in portable code. encodeShellLink writes a fixed
 * header filled with the facts linkTargetFacts gathers about the target, then a LinkInfo block
 * carrying the path, then the non-empty string fields in format order, and ends with a terminal
 * block. parseShellLink runs readHeader and then readBody over one bounds-checked ByteReader, and
 * the flags that readHeader reads decide which pieces readBody expects. UTF-16 strings pass
 * through bytesToUtf16 and utf16ToBytes, so path bytes that are not UTF-8 come back unchanged,
 * while 8-bit fields use Windows-1252.
 */
#include "platform/ShellLinkFile.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cstring>

#include "platform/FileSystem.h"
#include "platform/LittleEndian.h"
#include "platform/Utf.h"

namespace kestrune::platform {

namespace {

// readHeader demands this value in the first field, so a different leading size rejects the input.
// The header that encodeShellLink writes adds up to exactly this many bytes.
constexpr std::uint32_t kHeaderSize = 0x4C;
// Written verbatim after the header size and compared byte for byte on reading.
constexpr std::array<unsigned char, 16> kLinkClsid = {
    0x01, 0x14, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46};

// Presence bits in the header, and readBody walks the optional pieces in the order of these bits.
// The writer never sets kHasLinkTargetIdList or kHasRelativePath, and always sets kIsUnicode.
enum LinkFlag : std::uint32_t {
    kHasLinkTargetIdList = 0x01,
    kHasLinkInfo = 0x02,
    kHasName = 0x04,
    kHasRelativePath = 0x08,
    kHasWorkingDir = 0x10,
    kHasArguments = 0x20,
    kHasIconLocation = 0x40,
    kIsUnicode = 0x80,
};

// The writer sets only the local base path form; the reader falls back to the network form when no
// base path can be read.
enum LinkInfoFlag : std::uint32_t {
    kVolumeIdAndLocalBasePath = 0x1,
    kCommonNetworkRelativeLinkAndPathSuffix = 0x2,
};

// This header holds offsets up to CommonPathSuffixOffset at 0x18. The larger size adds the Unicode
// base path and suffix offsets at 0x1C and 0x20, which pathFromLinkInfo reads only when the header
// claims that size.
constexpr std::uint32_t kLinkInfoHeaderSize = 0x1C;
constexpr std::uint32_t kLinkInfoHeaderSizeWithUnicode = 0x24;
// Four 32-bit fields: size, drive type, serial number and label offset, with the empty label right
// after them.
constexpr std::uint32_t kVolumeIdHeaderSize = 0x10;
constexpr std::uint32_t kDriveFixed = 3;

constexpr std::uint32_t kAttributeReadOnly = 0x01;
constexpr std::uint32_t kAttributeHidden = 0x02;
constexpr std::uint32_t kAttributeSystem = 0x04;
constexpr std::uint32_t kAttributeDirectory = 0x10;
constexpr std::uint32_t kAttributeArchive = 0x20;
// attributesOf returns this only when no other bit applies.
constexpr std::uint32_t kAttributeNormal = 0x80;

// A string data field holds at most this many UTF-16 code units.
constexpr std::size_t kMaxStringUnits = 0xFFFF;

// Windows-1252 characters 0x80..0x9F; 0 where the code page has none.
constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// ---- text conversion ----------------------------------------------------

// The 8-bit form of a path for readers that look only at the ANSI field.
std::string utf8ToCp1252(const std::string& text) {
    // Each code point yields exactly one byte, or '?' when the code page cannot hold it, so the
    // result's length counts code points rather than input bytes.
    std::string result;
    for (std::size_t at = 0; at < text.size();) {
        const char32_t c = nextCodePoint(text, at);
        char byte = '?';
        // Code points 0x00..0x7F and 0xA0..0xFF are the same bytes in Windows-1252. Code points
        // 0x80..0x9F are not, so they stay '?' unless the table names them.
        if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) byte = static_cast<char>(c);
        for (std::size_t i = 0; i < kCp1252High.size(); ++i) {
            // Table holes are skipped; otherwise U+0000 would match a hole and turn into a byte in
            // 0x80..0x9F instead of NUL.
            if (kCp1252High[i] != 0 && kCp1252High[i] == c) byte = static_cast<char>(0x80 + i);
        }
        result += byte;
    }
    return result;
}

std::string cp1252ToUtf8(const std::string& text) {
    std::string result;
    for (const char byte : text) {
        const auto c = static_cast<unsigned char>(byte);
        // Bytes 0x80..0x9F go through the table, and every other byte is its own code point. A
        // table hole, and likewise a 0 byte, maps to 0 and is written as the replacement
        // character.
        const char16_t mapped = c >= 0x80 && c < 0xA0 ? kCp1252High[c - 0x80] : c;
        appendUtf8(result, mapped ? mapped : kReplacementCharacter);
    }
    return result;
}

// encodeLinkInfo uses this to decide whether the path also gets a Unicode copy.
bool isAscii(const std::string& text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    }
    return true;
}

// ---- writing ------------------------------------------------------------

class ByteWriter {
  public:
    // Appends fields little-endian to one growing string; take() moves the bytes out and leaves
    // the buffer moved-from.
    void u16(std::uint16_t value) { little(value, 2); }
    void u32(std::uint32_t value) { little(value, 4); }
    void u64(std::uint64_t value) { little(value, 8); }
    void raw(const void* data, std::size_t size) {
        bytes_.append(static_cast<const char*>(data), size);
    }
    // Writes the text plus the NUL that c_str supplies, size()+1 bytes in all, and the offsets in
    // encodeLinkInfo count that terminator.
    void cString(const std::string& text) { bytes_.append(text.c_str(), text.size() + 1); }
    void utf16(const std::u16string& text) {
        for (const char16_t unit : text) u16(unit);
    }
    std::size_t size() const { return bytes_.size(); }
    std::string take() { return std::move(bytes_); }

  private:
    void little(std::uint64_t value, int bytes) {
        // Byte i holds bits 8i..8i+7, so u16(0x1234) appends 0x34 and then 0x12.
        for (int i = 0; i < bytes; ++i) bytes_ += static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    std::string bytes_;
};

// Cuts to the field's limit without splitting a surrogate pair.
std::u16string fitStringData(std::u16string text) {
    // The count written before string data is 16-bit, so longer text would wrap it.
    if (text.size() <= kMaxStringUnits) return text;
    std::size_t cut = kMaxStringUnits;
    // If the last unit kept, at index 0xFFFE, is a high surrogate, its partner would be cut off.
    // It is dropped too, leaving 0xFFFE units.
    if (isHighSurrogate(text[cut - 1])) --cut;
    text.resize(cut);
    return text;
}

// Paths are bytes that need not be UTF-8: such a byte travels as a lone
// surrogate and comes back as the same byte.
void writeStringData(ByteWriter& out, const std::string& text) {
    // The count is in UTF-16 units, not bytes, and no terminator follows, which is what
    // readStringData expects.
    const std::u16string units = fitStringData(bytesToUtf16(text));
    out.u16(static_cast<std::uint16_t>(units.size()));
    out.utf16(units);
}

// The target goes into LinkInfo rather than an ID list: ID list items name
// Windows shell-namespace objects (computer, drive, folder) that a POSIX path
// has no counterpart for, while LocalBasePath holds the path as text and is
// what readers show as the target. A VolumeID of a fixed drive, the path as
// LocalBasePath, an empty CommonPathSuffix, and a Unicode copy of both when
// the path is not plain ASCII.
std::string encodeLinkInfo(const std::string& path) {
    // Offsets count from the block's start. For "/a": header 28 bytes, VolumeID at 28 taking 17,
    // base path at 45 ("/a" plus NUL), suffix at 48, total 49. For "é": header 36, base path at 53
    // (one cp1252 byte plus NUL), suffix at 55, Unicode path at 56 (one unit plus NUL), Unicode
    // suffix at 60, total 62.
    const bool withUnicode = !isAscii(path);
    const std::uint32_t headerSize =
        withUnicode ? kLinkInfoHeaderSizeWithUnicode : kLinkInfoHeaderSize;
    const std::uint32_t volumeIdSize = kVolumeIdHeaderSize + 1;  // empty label
    const std::string ansiPath = utf8ToCp1252(path);
    const std::u16string unicodePath = bytesToUtf16(path);

    const std::uint32_t volumeIdOffset = headerSize;
    const std::uint32_t localBasePathOffset = volumeIdOffset + volumeIdSize;
    // ansiPath has one byte per code point, so its length can differ from that of path.
    const std::uint32_t suffixOffset = localBasePathOffset + ansiPath.size() + 1;
    const std::uint32_t unicodePathOffset = suffixOffset + 1;
    const std::uint32_t unicodeSuffixOffset = unicodePathOffset + 2 * (unicodePath.size() + 1);
    // Without the Unicode copy, the block ends right after the one-byte ANSI suffix.
    const std::uint32_t totalSize = withUnicode ? unicodeSuffixOffset + 2 : unicodePathOffset;

    ByteWriter out;
    // The writes follow exactly the order the offsets above assume: header, VolumeID, ANSI base
    // path, ANSI suffix, then the Unicode pair.
    out.u32(totalSize);
    out.u32(headerSize);
    out.u32(kVolumeIdAndLocalBasePath);
    out.u32(volumeIdOffset);
    out.u32(localBasePathOffset);
    out.u32(0);  // no CommonNetworkRelativeLink
    out.u32(suffixOffset);
    if (withUnicode) {
        out.u32(unicodePathOffset);
        out.u32(unicodeSuffixOffset);
    }
    out.u32(volumeIdSize);
    out.u32(kDriveFixed);
    out.u32(0);  // drive serial number
    // The label offset lies within the VolumeID: the label starts right after its 16-byte header.
    out.u32(kVolumeIdHeaderSize);
    out.cString("");
    out.cString(ansiPath);
    out.cString("");
    if (withUnicode) {
        out.utf16(unicodePath);
        out.u16(0);
        out.u16(0);
    }
    return out.take();
}

// FILETIME: 100-nanosecond ticks since 1601-01-01 UTC; 0 before that.
std::uint64_t fileTime(const std::optional<FileTime>& time) {
    using Ticks = std::chrono::duration<std::int64_t, std::ratio<1, 10000000>>;
    // The code takes the clock's epoch as 1970-01-01 and moves it back to 1601 by adding this many
    // ticks.
    constexpr std::int64_t kTicksFrom1601To1970 = 116444736000000000;
    if (!time) return 0;
    // floor makes a time before the clock's epoch round to the earlier tick rather than toward
    // zero.
    const std::int64_t ticks =
        std::chrono::floor<Ticks>(time->time_since_epoch()).count() + kTicksFrom1601To1970;
    // Times before 1601 come out negative and are stored as 0, the same value a missing time gets.
    return ticks < 0 ? 0 : static_cast<std::uint64_t>(ticks);
}

std::uint32_t attributesOf(const FileStatus& status) {
    std::uint32_t attributes = 0;
    if (status.readOnly) attributes |= kAttributeReadOnly;
    if (status.hidden) attributes |= kAttributeHidden;
    if (status.system) attributes |= kAttributeSystem;
    if (status.folder) attributes |= kAttributeDirectory;
    if (status.archive) attributes |= kAttributeArchive;
    // A target with none of the listed properties is reported as normal instead of 0.
    return attributes ? attributes : kAttributeNormal;
}

// ---- reading ------------------------------------------------------------

// Bounds-checked little-endian reads; a read past the end fails the reader.
class ByteReader {
  public:
    // The reader does not own the bytes, so they must outlive it. After one failed read every
    // later read fails too, which lets callers read several fields and check ok() once; a failed
    // numeric read yields 0.
    ByteReader(const unsigned char* bytes, std::size_t size) : bytes_(bytes), size_(size) {}

    bool ok() const { return ok_; }
    std::size_t remaining() const { return size_ - at_; }

    std::uint16_t u16() { return static_cast<std::uint16_t>(little(2)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(little(4)); }
    const unsigned char* take(std::size_t count) {
        // Comparing with remaining() keeps a huge count from wrapping at_ + count.
        if (!ok_ || count > remaining()) {
            ok_ = false;
            return nullptr;
        }
        const unsigned char* start = bytes_ + at_;
        at_ += count;
        return start;
    }
    void skip(std::size_t count) { take(count); }

  private:
    std::uint64_t little(int count) {
        const unsigned char* data = take(count);
        std::uint64_t value = 0;
        // A failed take leaves data null, so the value stays 0.
        for (int i = 0; data && i < count; ++i) value |= std::uint64_t(data[i]) << (8 * i);
        return value;
    }

    const unsigned char* bytes_;
    std::size_t size_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

// units counts UTF-16 units, so 2 * units bytes are read, and escaped lone surrogates turn back
// into their original bytes.
std::string utf16leText(const unsigned char* data, std::size_t units) {
    return utf16ToBytes(utf16leUnits({data, 2 * units}));
}

// A NUL-terminated string at `offset` inside a block; nothing when the
// offset or the terminator lies outside.
std::optional<std::string> cStringIn(const unsigned char* block, std::size_t size,
                                     std::size_t offset) {
    // In LinkInfo, offset 0 marks an absent field.
    if (offset == 0 || offset >= size) return std::nullopt;
    const auto* start = reinterpret_cast<const char*>(block + offset);
    // The search for the terminator stops at the block's end, so the text never runs past it.
    const void* end = std::memchr(start, '\0', size - offset);
    if (!end) return std::nullopt;
    return cp1252ToUtf8(std::string(start, static_cast<const char*>(end)));
}

std::optional<std::string> utf16StringIn(const unsigned char* block, std::size_t size,
                                         std::size_t offset) {
    if (offset == 0 || offset >= size) return std::nullopt;
    // Only whole units are read: an odd last byte is ignored, and the offset need not be even.
    const std::size_t maxUnits = (size - offset) / 2;
    for (std::size_t i = 0; i < maxUnits; ++i) {
        const unsigned char* unit = block + offset + 2 * i;
        if (unit[0] == 0 && unit[1] == 0) return utf16leText(block + offset, i);
    }
    return std::nullopt;
}

// The target path from a LinkInfo block: local base path (Unicode copy
// preferred) or network share, followed by the common suffix.
std::string pathFromLinkInfo(const unsigned char* block, std::size_t size) {
    // This minimum covers every fixed field read below, up to the suffix offset at 0x18.
    if (size < kLinkInfoHeaderSize) return {};
    const std::uint32_t headerSize = le32(block + 4);
    const std::uint32_t flags = le32(block + 8);
    // The Unicode offsets are read only when the header claims the larger size and the block
    // really holds it.
    const bool unicodeOffsets =
        headerSize >= kLinkInfoHeaderSizeWithUnicode && size >= kLinkInfoHeaderSizeWithUnicode;
    std::optional<std::string> suffix;
    if (unicodeOffsets) suffix = utf16StringIn(block, size, le32(block + 0x20));
    // A suffix that is absent or unterminated leaves the tail empty instead of failing the path.
    if (!suffix) suffix = cStringIn(block, size, le32(block + 0x18));
    const std::string tail = suffix.value_or("");

    if (flags & kVolumeIdAndLocalBasePath) {
        std::optional<std::string> base;
        if (unicodeOffsets) base = utf16StringIn(block, size, le32(block + 0x1C));
        if (!base) base = cStringIn(block, size, le32(block + 0x10));
        // Without a readable base path, the network form is tried next.
        if (base) return *base + tail;
    }
    if (flags & kCommonNetworkRelativeLinkAndPathSuffix) {
        const std::uint32_t linkOffset = le32(block + 0x14);
        // The network link structure needs 0x14 bytes, and the name offset at +8 counts from that
        // structure, not from the block.
        if (linkOffset == 0 || linkOffset > size || size - linkOffset < 0x14) return {};
        const std::uint32_t netNameOffset = le32(block + linkOffset + 8);
        const auto netName = cStringIn(block + linkOffset, size - linkOffset, netNameOffset);
        // The share name and the suffix are joined with a backslash, unless the suffix is empty.
        if (netName) return tail.empty() ? *netName : *netName + "\\" + tail;
    }
    return {};
}

std::optional<std::string> readStringData(ByteReader& in, bool unicode) {
    // The count is in characters, two bytes each when the link is Unicode. If the count itself
    // failed, the reader is already failed and take returns null.
    const std::uint16_t count = in.u16();
    const unsigned char* data = in.take(unicode ? 2 * std::size_t(count) : count);
    if (!data) return std::nullopt;
    if (unicode) return utf16leText(data, count);
    return cp1252ToUtf8(std::string(reinterpret_cast<const char*>(data), count));
}

bool readHeader(ByteReader& in, std::uint32_t& flags, ShellLinkData& data) {
    if (in.u32() != kHeaderSize) return false;
    const unsigned char* clsid = in.take(kLinkClsid.size());
    if (!clsid || std::memcmp(clsid, kLinkClsid.data(), kLinkClsid.size()) != 0) return false;
    flags = in.u32();
    // Skips 32 bytes that are not returned: attributes (4), three FILETIMEs (24) and file size
    // (4).
    in.skip(4 + 3 * 8 + 4);  // attributes, times, size
    data.iconIndex = static_cast<std::int32_t>(in.u32());
    data.showCommand = static_cast<std::int32_t>(in.u32());
    data.hotKey = in.u16();
    // Reserved fields; with them the header totals 4+16+4+32+4+4+2+10 = 76 bytes, which equals
    // kHeaderSize.
    in.skip(2 + 4 + 4);
    return in.ok();
}

// The optional pieces in their order; each present one must fit the input.
bool readBody(ByteReader& in, std::uint32_t flags, ShellLinkData& data) {
    // The ID list is skipped by its 16-bit size, and nothing in it is used.
    if (flags & kHasLinkTargetIdList) in.skip(in.u16());
    if (flags & kHasLinkInfo) {
        const unsigned char* block = in.take(4);
        const std::uint32_t size = block ? le32(block) : 0;
        // The size field counts itself, and taking the rest checks that the whole block fits.
        // block starts that same contiguous range, so pathFromLinkInfo sees all size bytes.
        if (size < 4 || !in.take(size - 4)) return false;
        data.path = pathFromLinkInfo(block, size);
    }
    const bool unicode = flags & kIsUnicode;
    // These entries follow format order. The relative path is read only to move past it, so its
    // entry has no destination.
    const std::pair<std::uint32_t, std::string*> strings[] = {
        {kHasName, &data.description},
        {kHasRelativePath, nullptr},
        {kHasWorkingDir, &data.workingDirectory},
        {kHasArguments, &data.arguments},
        {kHasIconLocation, &data.iconLocation},
    };
    for (const auto& [flag, field] : strings) {
        if (!(flags & flag)) continue;
        auto text = readStringData(in, unicode);
        // A single string that runs past the input rejects the whole link.
        if (!text) return false;
        if (field) *field = std::move(*text);
    }
    // Anything after the strings, such as extra data blocks, is not read.
    return in.ok();
}

}  // namespace

std::optional<LinkTargetFacts> linkTargetFacts(const std::string& path) {
    // The name is matched without regard to letter case before its status is read.
    const std::string resolved = resolveCaseInsensitive(path);
    const auto status = fileStatus(resolved);
    if (!status) return std::nullopt;
    LinkTargetFacts facts;
    facts.attributes = attributesOf(*status);
    facts.creationTime = fileTime(status->created);
    facts.accessTime = fileTime(status->lastAccess);
    facts.writeTime = fileTime(status->lastWrite);
    // Only the low 32 bits of the size fit the header field.
    facts.size = static_cast<std::uint32_t>(status->size);
    return facts;
}

std::string encodeShellLink(const ShellLinkData& data, const LinkTargetFacts& target) {
    const std::pair<std::uint32_t, const std::string*> strings[] = {
        {kHasName, &data.description},
        {kHasWorkingDir, &data.workingDirectory},
        {kHasArguments, &data.arguments},
        {kHasIconLocation, &data.iconLocation},
    };
    // Strings are always written as Unicode. An empty field gets no flag, is left out, and reads
    // back as empty; the ID list and relative path are never written.
    std::uint32_t flags = kIsUnicode;
    if (!data.path.empty()) flags |= kHasLinkInfo;
    for (const auto& [flag, text] : strings) {
        if (!text->empty()) flags |= flag;
    }

    ByteWriter out;
    out.u32(kHeaderSize);
    out.raw(kLinkClsid.data(), kLinkClsid.size());
    out.u32(flags);
    out.u32(target.attributes);
    out.u64(target.creationTime);
    out.u64(target.accessTime);
    out.u64(target.writeTime);
    out.u32(target.size);
    out.u32(static_cast<std::uint32_t>(data.iconIndex));
    out.u32(static_cast<std::uint32_t>(data.showCommand));
    out.u16(data.hotKey);
    // Reserved fields that fill the header out to kHeaderSize.
    out.u16(0);
    out.u32(0);
    out.u32(0);
    if (flags & kHasLinkInfo) {
        const std::string linkInfo = encodeLinkInfo(data.path);
        out.raw(linkInfo.data(), linkInfo.size());
    }
    for (const auto& [flag, text] : strings) {
        if (flags & flag) writeStringData(out, *text);
    }
    // Four zero bytes end the extra data section, which stays empty here.
    out.u32(0);  // terminal block
    return out.take();
}

std::optional<ShellLinkData> parseShellLink(const unsigned char* bytes, std::size_t size) {
    ByteReader in(bytes, size);
    ShellLinkData data;
    std::uint32_t flags = 0;
    // readHeader supplies the flags that readBody needs, so the order is fixed, and a failure in
    // either discards all partial data.
    if (!readHeader(in, flags, data) || !readBody(in, flags, data)) return std::nullopt;
    return data;
}

}  // namespace kestrune::platform
