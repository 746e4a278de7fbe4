/*
 * Tests the portable shell link codec at byte level and on disk. Links are built with
 * encodeShellLink, then chosen fields are patched with little-endian helpers and fed to
 * parseShellLink through parse. linkTargetFacts, saveShellLink and loadShellLink are checked
 * against a temporary folder. Damaged inputs must each give either no link or a specified partial
 * result. Random damage only has to finish.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <functional>
#include <random>

#include "platform/ShellLinkFile.h"
#include "platform/ShellLinkSamples.h"
#include "support/TempTree.h"

using namespace kestrune;
using namespace kestrune::test;
using platform::ShellLinkData;

namespace {

using Bytes = std::string;

// Adapts the string buffer to the pointer-and-length form that parseShellLink takes.
std::optional<ShellLinkData> parse(const Bytes& bytes) {
    return platform::parseShellLink(reinterpret_cast<const unsigned char*>(bytes.data()),
                                    bytes.size());
}

// Writes least significant byte first: 0x01020304 becomes 04 03 02 01. It does not grow the
// buffer, so at + 4 must be within the size.
void putU32(Bytes& bytes, std::size_t at, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(value >> (8 * i));
}

// The 16-bit form of putU32, with the same little-endian order and the same bound.
void putU16(Bytes& bytes, std::size_t at, std::uint16_t value) {
    bytes[at] = static_cast<char>(value);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

// Reads back what putU32 writes, assembling the four bytes low to high.
std::uint32_t u32(const Bytes& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= std::uint32_t(static_cast<unsigned char>(bytes[at + i])) << (8 * i);
    return value;
}

constexpr std::size_t kLinkInfo = 0x4C;  // no ID list in our links
// The link info's first u32 is its own size, so the string data starts right after it. For
// example, a link info of 0x60 bytes puts the strings at 0xAC.
std::size_t stringDataStart(const Bytes& bytes) {
    return kLinkInfo + u32(bytes, kLinkInfo);
}

}  // namespace

TEST(ShellLinkFile, RecordsTheTargetsAttributesSizeAndTimes) {
    test::TempTree tree;
    const QString target = tree.file("Suite/Orbisk.EXE", QByteArray(1234, 'x'));
    // The file was created as Suite/Orbisk.EXE but is looked up in lower case, so the lookup must
    // ignore case.
    const auto facts =
        platform::linkTargetFacts((tree.folder() + "suite/orbisk.exe").toStdString());
    ASSERT_TRUE(facts);
    EXPECT_EQ(facts->size, 1234u);
    EXPECT_EQ(facts->attributes, 0x20u);  // archive, as the version panel shows it
    const qint64 written = QFileInfo(target).lastModified().toSecsSinceEpoch();
    // writeTime counts 100-nanosecond ticks since 1601. Dividing by 10,000,000 gives seconds, and
    // subtracting 11644473600 (the seconds from 1601 to 1970) gives Unix time.
    EXPECT_EQ(facts->writeTime / 10000000 - 11644473600ull, static_cast<quint64>(written));
    // A folder gets the directory attribute 0x10 instead of 0x20.
    EXPECT_EQ(platform::linkTargetFacts(tree.mkdir("Suite/Sub").toStdString())->attributes, 0x10u);
    // A missing target gives no facts at all, rather than zeroes.
    EXPECT_FALSE(platform::linkTargetFacts(tree.absolute("none.exe").toStdString()));

    // The facts land in the header: attributes at offset 0x18 and file size at 0x34.
    const Bytes bytes = platform::encodeShellLink(fullLink(), *facts);
    EXPECT_EQ(u32(bytes, 0x18), facts->attributes);
    EXPECT_EQ(u32(bytes, 0x34), 1234u);
}

TEST(ShellLinkFile, RefusesAFolderItCannotWriteAndLeavesNothing) {
    test::TempTree tree;
    tree.file("plain.txt", "x");
    const QString folderTaken = tree.mkdir("Taken.lnk");
    // Three unwritable targets: a missing parent folder, a parent that is a plain file, and a path
    // that is already a folder.
    for (const QString& file :
         {tree.absolute("missing/link.lnk"), tree.absolute("plain.txt/link.lnk"), folderTaken}) {
        EXPECT_FALSE(platform::saveShellLink(file.toStdString(), fullLink())) << file.toStdString();
    }
    // After the three failures the folder holds only what it held before, with no temporary or
    // partial files.
    EXPECT_EQ(entries(tree.path()), QStringList({"Taken.lnk", "plain.txt"}));
    EXPECT_TRUE(entries(folderTaken).isEmpty());
}

TEST(ShellLinkFile, LoadsNothingFromAMissingFileOrAFolder) {
    test::TempTree tree;
    EXPECT_FALSE(platform::loadShellLink(tree.absolute("none.lnk").toStdString()));
    EXPECT_FALSE(platform::loadShellLink(tree.path().toStdString()));
    // An empty file is not a link either.
    EXPECT_FALSE(platform::loadShellLink(tree.file("empty.lnk").toStdString()));
}

TEST(ShellLinkFile, ReadsEightBitStringsAndAnIdListBeforeTheLinkInfo) {
    // Encodes an empty link and keeps only its 0x4C-byte header, so everything after it is
    // hand-built.
    Bytes bytes = platform::encodeShellLink({}, {});
    bytes.resize(kLinkInfo);
    putU32(bytes, 0x14, 0x01 | 0x04);  // ID list, name; no Unicode
    // The ID list: a u16 total of 4 bytes, one item of size 2 (just its size field), then a zero
    // terminator.
    bytes += Bytes(
        "\x04\x00"
        "\x02\x00"
        "\x00\x00",
        6);  // one empty item, terminator
    // The name string: a u16 count of 5 characters, then 5 single bytes, since the Unicode flag is
    // off.
    bytes += Bytes(
        "\x05\x00"
        "Caf\xE9\x80",
        7);
    const auto data = parse(bytes);
    ASSERT_TRUE(data);
    // 0xE9 becomes é and 0x80 becomes €, so 8-bit strings are read as Windows-1252 rather than
    // Latin-1.
    EXPECT_EQ(data->description, "Café€");
    // The flags set no link info, so the path stays empty even though an ID list was read.
    EXPECT_EQ(data->path, "");
}

// Damaged copies of a real link: each either loads nothing or what it
// sensibly says, and none crashes or hangs.
TEST(ShellLinkFile, SurvivesDamagedLinks) {
    const Bytes good = platform::encodeShellLink(fullLink(), {});
    // The undamaged encoding must round-trip exactly, so each case below starts from a valid link.
    ASSERT_EQ(parse(good), fullLink());
    // Computed once from the good link. The "string count past the end" case uses it to find the
    // first string's count.
    const std::size_t strings = stringDataStart(good);
    // Builds an expected partial result: the full link with one field cleared by change.
    const auto without = [](std::function<void(ShellLinkData&)> change) {
        ShellLinkData data = fullLink();
        change(data);
        return std::optional<ShellLinkData>(data);
    };
    const struct {
        const char* name;
        std::function<void(Bytes&)> damage;
        std::optional<ShellLinkData> expected;
    } cases[] = {
        {"empty", [](Bytes& b) { b.clear(); }, std::nullopt},
        {"header cut short", [](Bytes& b) { b.resize(0x4B); }, std::nullopt},
        {"wrong header size", [](Bytes& b) { putU32(b, 0, 0x4D); }, std::nullopt},
        {"wrong class id", [](Bytes& b) { b[4] ^= 1; }, std::nullopt},
        {"link info past the end", [](Bytes& b) { putU32(b, kLinkInfo, 0xFFFFFFFF); },
         std::nullopt},
        {"link info smaller than its size field", [](Bytes& b) { putU32(b, kLinkInfo, 3); },
         std::nullopt},
        {"ID list past the end", [](Bytes& b) { putU32(b, 0x14, u32(b, 0x14) | 1); }, std::nullopt},
        {"string count past the end", [&](Bytes& b) { putU16(b, strings, 0xFFFF); }, std::nullopt},
        {"last string cut short", [](Bytes& b) { b.resize(b.size() - 6); }, std::nullopt},
        {"no terminal block", [](Bytes& b) { b.resize(b.size() - 4); }, fullLink()},
        {"local path offset outside", [](Bytes& b) { putU32(b, kLinkInfo + 0x10, 0xFFFFFFF0); },
         without([](ShellLinkData& d) { d.path.clear(); })},
        {"local path without terminator",
         [](Bytes& b) {
             // The end of the link info, which is its start plus its own size field.
             const std::size_t end = kLinkInfo + u32(b, kLinkInfo);
             // Overwrites everything from the local path's offset to the end of the link info with
             // 'x', leaving the path no terminator. Only the path is dropped.
             for (std::size_t i = kLinkInfo + u32(b, kLinkInfo + 0x10); i < end; ++i) b[i] = 'x';
         },
         without([](ShellLinkData& d) { d.path.clear(); })},
        {"link info header too small", [](Bytes& b) { putU32(b, kLinkInfo, 8); }, std::nullopt},
        {"network flag with bad offsets",
         [](Bytes& b) {
             // Sets bit 2 in the link info flags at offset 8, the flag named in the case, and
             // points the offset at 0x14 far outside. Again only the path is lost.
             putU32(b, kLinkInfo + 8, 2);
             putU32(b, kLinkInfo + 0x14, 0x7FFFFFFF);
         },
         without([](ShellLinkData& d) { d.path.clear(); })},
    };
    // Each case damages its own copy of the good link.
    for (const auto& c : cases) {
        Bytes bytes = good;
        c.damage(bytes);
        EXPECT_EQ(parse(bytes), c.expected) << c.name;
    }
}

TEST(ShellLinkFile, FallsBackToTheEightBitPathWhenTheUnicodeOneIsOutside) {
    ShellLinkData data = fullLink();
    // A non-ASCII path makes the encoder add the Unicode offsets checked on the next line.
    data.path = "/home/u/Müziek/orbisk.exe";
    Bytes bytes = platform::encodeShellLink(data, {});
    ASSERT_EQ(u32(bytes, kLinkInfo + 4), 0x24u);  // header with Unicode offsets
    // Points the Unicode local path at offset 0x1C outside the data. The parser must fall back to
    // the 8-bit copy, which here holds the whole path, so the result is unchanged.
    putU32(bytes, kLinkInfo + 0x1C, 0xFFFFFFF0);
    EXPECT_EQ(parse(bytes), data);
}

TEST(ShellLinkFile, LoadsNothingFromAnyCutOfALink) {
    const Bytes good = platform::encodeShellLink(fullLink(), {});
    // Every prefix that is more than 4 bytes short fails. The last 4 bytes are the terminal block,
    // whose absence is tolerated (see "no terminal block").
    for (std::size_t size = 0; size + 4 < good.size(); ++size) {
        EXPECT_FALSE(parse(good.substr(0, size))) << "cut at " << size;
    }
}

TEST(ShellLinkFile, SurvivesRandomByteDamage) {
    ShellLinkData data = fullLink();
    data.path = "/home/u/Müziek/orbisk.exe";  // with the Unicode copy
    const Bytes good = platform::encodeShellLink(data, {});
    // A fixed seed makes the damage the same on every run, so any crash can be reproduced.
    std::mt19937 random(20240601);
    for (int round = 0; round < 2000; ++round) {
        Bytes bytes = good;
        // Replaces 1 to 4 bytes per round, cycling with the round number. The same byte may be hit
        // twice.
        for (int flips = 1 + round % 4; flips > 0; --flips) {
            bytes[random() % bytes.size()] = static_cast<char>(random());
        }
        parse(bytes);  // must neither crash nor hang
    }
}
