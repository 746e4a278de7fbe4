/*
 * Feeds the portable version reader tiny PE and ELF images and committed PE fixtures that have one
 * field damaged, are cut short at every length, or have any single byte changed. The tiny images
 * come from TinyImages.h, whose known field offsets let each case change exactly one value.
 * Damaged images must give an empty record; damaged record bytes must end the block walk at a
 * stated point; cut or corrupted fixtures must give each string whole or not at all and no string
 * longer than three times kMaxVersionBlob. The first test checks that the tiny images read
 * correctly with both this reader and pefile, so the damage cases start from sound images.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <functional>

#include "PefileView.h"
#include "TinyImages.h"
#include "platform/PeVersionReader.h"
#include "platform/VersionInfo.h"
#include "support/TempTree.h"

using namespace kestrune;
using platform::VersionRecord;

namespace {

// Loads a committed fixture under the pe folder and copies it into a byte vector the span-based
// reader accepts.
std::vector<std::uint8_t> fixtureBytes(const char* relative) {
    const QByteArray data = test::readFixture(QString("pe/") + relative);
    return {data.begin(), data.end()};
}

// Reads from memory and drops the found flag readEmbeddedVersion returns, so callers judge by the
// record's fields alone.
VersionRecord readBytes(std::span<const std::uint8_t> bytes) {
    VersionRecord record;
    platform::readEmbeddedVersion(platform::MemorySource(bytes), record);
    return record;
}

// Empty means every string listed in kVersionStrings is empty and none of the three flags is set;
// attributes and times are not looked at.
bool isEmpty(const VersionRecord& record) {
    for (const auto& [name, member] : platform::kVersionStrings)
        if (!(record.*member).empty()) return false;
    return !record.preRelease && !record.privateBuild && !record.specialBuild;
}

// A damaged copy either reads like the whole file or reads nothing: never a
// part of a string.
void expectWholeOrNothing(const VersionRecord& damaged, const VersionRecord& whole) {
    // A string the damaged read left empty passes; a non-empty one must equal the undamaged read
    // exactly.
    for (const auto& [name, member] : platform::kVersionStrings) {
        if (!(damaged.*member).empty()) {
            EXPECT_EQ(damaged.*member, whole.*member) << name;
        }
    }
}

// Checks that the builders give images both readers accept: ours on the bytes in memory, pefile on
// a copy written to a temporary file, then all four ELF layouts of 32 or 64 bits and either byte
// order.
TEST(TinyImages, AreReadByUsAndByPefile) {
    const auto pe = test::makeTinyPe(test::sampleRecord());
    const VersionRecord record = readBytes(pe.bytes);
    EXPECT_EQ(record.fileVersion, "9.8.7.6");
    EXPECT_EQ(record.legalCopyright, "(C) Nalvor");
    EXPECT_TRUE(record.preRelease && record.privateBuild && !record.specialBuild);

    test::TempTree tree;
    const QString path =
        tree.file("tiny.exe", QByteArray(reinterpret_cast<const char*>(pe.bytes.data()),
                                         static_cast<qsizetype>(pe.bytes.size())));
    const QJsonObject view = test::pefileView(path);
    EXPECT_EQ(view["strings"].toObject()["FileVersion"].toString(), "9.8.7.6");

    for (const test::TinyElf layout : {test::TinyElf{true, false}, test::TinyElf{false, false},
                                       test::TinyElf{true, true}, test::TinyElf{false, true}}) {
        const auto elf = test::makeTinyElf(test::sampleRecord(), layout);
        EXPECT_EQ(readBytes(elf.bytes).productName, "Sonavel Tiny")
            << "wide " << layout.wide << ", big-endian " << layout.bigEndian;
    }
}

// A named change applied to a freshly built image.
struct Damage {
    const char* what;
    std::function<void(test::Image&)> apply;
};

using P = test::TinyPe;

// Each case writes one value at an offset from TinyPe; e.g. 0x80000000 in the language entry sets
// the subdirectory bit with offset 0, which is the root directory itself, so following offsets
// without a limit would never end.
const Damage kPeDamage[] = {
    {"header offset beyond the file", [](auto& i) { i.put32(P::kLfanew, 0xFFFFFFF0); }},
    {"no PE signature", [](auto& i) { i.bytes[0x40] = 'X'; }},
    {"absurd section count", [](auto& i) { i.put16(P::kSectionCount, 0xFFFF); }},
    {"resources outside every section", [](auto& i) { i.put32(P::kResourceDirectory, 0x900000); }},
    {"section data beyond the file", [](auto& i) { i.put32(P::kSectionHeader + 20, 0x7FFFFE00); }},
    {"directory claims 131070 entries",
     [](auto& i) {
         // Named and ID entry counts of 0xFFFF each, 131070 entries in all, far more than the
         // section holds.
         i.put16(P::kTypeDirectory + 12, 0xFFFF);
         i.put16(P::kTypeDirectory + 14, 0xFFFF);
     }},
    {"language entry loops back to the root",
     [](auto& i) { i.put32(P::kLanguageEntry + 4, 0x80000000); }},
    {"name entry points at its own directory",
     [](auto& i) { i.put32(P::kNameEntry + 4, 0x80000018); }},
    {"type entry is a leaf", [](auto& i) { i.put32(P::kTypeEntry + 4, 0x48); }},
    {"subdirectory beyond the file", [](auto& i) { i.put32(P::kTypeEntry + 4, 0x8FFFFFF0); }},
    {"no version type", [](auto& i) { i.put32(P::kTypeEntry, 3); }},
    {"absurd data size", [](auto& i) { i.put32(P::kDataEntry + 4, 0xFFFFFFFF); }},
    {"data size beyond the file", [](auto& i) { i.put32(P::kDataEntry + 4, 0xF000); }},
    {"data outside every section", [](auto& i) { i.put32(P::kDataEntry, 0xFFFFFFF0); }},
    {"record longer than its data", [](auto& i) { i.put16(P::kRecord, 0xFFFF); }},
    {"record too short for its header", [](auto& i) { i.put16(P::kRecord, 4); }},
};

class PeDamage : public ::testing::TestWithParam<Damage> {};

// Every case must give a fully empty record; any string or flag still read fails it.
TEST_P(PeDamage, GivesEmptyStrings) {
    auto image = test::makeTinyPe(test::sampleRecord());
    GetParam().apply(image);
    EXPECT_TRUE(isEmpty(readBytes(image.bytes)));
}

// Tests are named by index because the descriptions hold spaces, which test names can't.
INSTANTIATE_TEST_SUITE_P(TinyPe, PeDamage, ::testing::ValuesIn(kPeDamage),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// A 64-bit little-endian ELF, whose header fields have fixed offsets: 0x28 e_shoff, 0x3A
// e_shentsize, 0x3C e_shnum, 0x3E e_shstrndx; in a section header +0 is sh_name and +36 the high
// half of sh_size, so writing 1 there makes the size at least 4 GiB.
TEST(ElfDamage, GivesEmptyStrings) {
    const test::TinyElf layout{true, false};
    const std::vector<std::pair<const char*, std::function<void(test::Image&)>>> damages = {
        {"section table beyond the file", [](auto& i) { i.put32(0x28, 0xFFFFFF00); }},
        {"absurd section count", [](auto& i) { i.put16(0x3C, 0xFFFF); }},
        {"name table index out of range", [](auto& i) { i.put16(0x3E, 7); }},
        {"section name beyond the names",
         [&](auto& i) { i.put32(layout.sectionHeader(2), 0xFFFFFF); }},
        {"absurd section size", [&](auto& i) { i.put32(layout.sectionHeader(2) + 36, 1); }},
        {"section entry size too small", [](auto& i) { i.put16(0x3A, 8); }},
    };
    // Each damage gets a freshly built image, so no case sees another's change.
    for (const auto& [what, apply] : damages) {
        auto image = test::makeTinyElf(test::sampleRecord(), layout);
        apply(image);
        EXPECT_TRUE(isEmpty(readBytes(image.bytes))) << what;
    }
}

// parseVersionBlob takes the record bytes alone, so these cases damage its blocks directly and
// state whether the root still counts as a record, what FileVersion reads and whether the
// pre-release flag from the fixed part survives.
TEST(RecordDamage, EndsTheWalkWithoutReadingPastTheRecord) {
    const auto record = test::sampleRecord();
    const std::size_t stringFileInfo = 92;  // after the root header, key and fixed part
    struct Case {
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> apply;
        bool isRecord;
        const char* fileVersion;
        bool preRelease;
    };
    // Writes a 16-bit value low byte first, the record's byte order.
    const auto put16 = [](std::vector<std::uint8_t>& b, std::size_t at, std::uint16_t v) {
        b[at] = v & 0xFF;
        b[at + 1] = v >> 8;
    };
    // Offsets follow the 32-bit layout: b[6] is the key's first character after the three header
    // words, the fixed part starts at 40 with its signature, and b[2] is the root's wValueLength,
    // so 20 there leaves the 52-byte fixed part short.
    const Case cases[] = {
        {"intact", [](auto&) {}, true, "9.8.7.6", true},
        {"other root key", [](auto& b) { b[6] = 'X'; }, false, "", false},
        {"root length beyond the data", [&](auto& b) { put16(b, 0, 0xFFFF); }, false, "", false},
        {"root key without its NUL",
         [](auto& b) {
             // Twenty bytes are the 6-byte header and 14 bytes of key, too few to reach the key's
             // terminating NUL.
             b.resize(20);
             b[0] = 20;
             b[1] = 0;
         },
         false, "", false},
        {"child of length zero", [&](auto& b) { put16(b, stringFileInfo, 0); }, true, "", true},
        {"child longer than its parent", [&](auto& b) { put16(b, stringFileInfo, 0xFFF0); }, true,
         "", true},
        {"fixed part with a bad signature", [](auto& b) { b[40] ^= 0xFF; }, true, "9.8.7.6", false},
        {"fixed part shorter than its length", [&](auto& b) { put16(b, 2, 20); }, true, "", false},
    };
    for (const Case& c : cases) {
        auto bytes = record;
        c.apply(bytes);
        VersionRecord parsed;
        // The return value says whether the root was taken as a record, even when no strings were
        // read from it.
        EXPECT_EQ(platform::parseVersionBlob(bytes, parsed), c.isRecord) << c.what;
        EXPECT_EQ(parsed.fileVersion, c.fileVersion) << c.what;
        EXPECT_EQ(parsed.preRelease, c.preRelease) << c.what;
    }
}

// Every prefix of the fixture, from empty to one byte short, must read each string whole or not at
// all.
TEST(TruncatedFixture, ReadsWholeStringsOrNothingAtEveryLength) {
    const auto bytes = fixtureBytes("all-fields/orbisk.exe");
    const VersionRecord whole = readBytes(bytes);
    ASSERT_EQ(whole.fileVersion, "1.5.0.13");
    for (std::size_t length = 0; length < bytes.size(); ++length) {
        SCOPED_TRACE(length);
        expectWholeOrNothing(readBytes(std::span(bytes).first(length)), whole);
    }
}

// Copies cut to 0, 2, 64 and 1024 bytes read no version but must still report the archive
// attribute and a last-write time taken from the file system.
TEST(TruncatedFixture, KeepsAttributesAndTimesOfTheFile) {
    const auto bytes = fixtureBytes("dll64/lumeric.dll");
    test::TempTree tree;
    for (const std::size_t length :
         {std::size_t{0}, std::size_t{2}, std::size_t{64}, std::size_t{1024}}) {
        const QString path = tree.file(QString("cut%1.dll").arg(length),
                                       QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                                  static_cast<qsizetype>(length)));
        const VersionRecord record = platform::readVersionRecord(path.toStdString());
        EXPECT_TRUE(isEmpty(record)) << length;
        EXPECT_TRUE(record.archive && record.lastWrite) << length;
    }
}

// Sets each byte in turn to 0x00, 0xFF and 0x80; the only check is that no string grows past three
// times kMaxVersionBlob, and ASSERT stops at the first byte that breaks it.
TEST(CorruptedFixture, SurvivesEveryByteDamaged) {
    const auto original = fixtureBytes("two-translations/talvano.exe");
    const VersionRecord whole = readBytes(original);
    for (std::size_t at = 0; at < original.size(); ++at) {
        for (const std::uint8_t value :
             {std::uint8_t{0x00}, std::uint8_t{0xFF}, std::uint8_t{0x80}}) {
            auto bytes = original;
            bytes[at] = value;
            const VersionRecord record = readBytes(bytes);
            for (const auto& [name, member] : platform::kVersionStrings)
                ASSERT_LE((record.*member).size(), 3 * platform::kMaxVersionBlob) << at;
        }
    }
}

}  // namespace
