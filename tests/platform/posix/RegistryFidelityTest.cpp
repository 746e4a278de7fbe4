// The store as Windows and its regedit read it: the file encoding, names that
// fold case, the key-name limit, the merged classes root, "\n" in text, and
// text that is not UTF-8.
#include <gtest/gtest.h>

#include <QString>

#include "platform/CaseFold.h"
#include "platform/Errors.h"
#include "platform/Registry.h"
#include "platform/Utf.h"
#include "platform/posix/RegistryTestSupport.h"
#include "support/StoreText.h"

using namespace kestrune;
using namespace kestrune::test;
using platform::DeleteOutcome;
using platform::RegValue;
using platform::RootKey;

namespace {

// The header line and blank line that open every hand-written file here, with CRLF endings.
constexpr char kHeader[] = "Windows Registry Editor Version 5.00\r\n\r\n";

// REG_EXPAND_SZ / REG_MULTI_SZ data as regedit holds it: UTF-16LE units.
std::vector<std::uint8_t> utf16Data(const std::u16string& units) {
    std::vector<std::uint8_t> bytes;
    for (char16_t unit : units) {
        // Low byte first, then high byte.
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

// writeMachineText puts bytes straight into the machine hive's file, creating the store folder
// first, so tests can feed the parser text the store itself would never write.
class RegistryFidelityTest : public StoreFixture, public ::testing::Test {
  protected:
    void writeMachineText(const std::string& text) {
        tree_.mkdir("store");
        writeBytes(machineFile(), text);
    }
};

struct RoundTripCase {
    const char* label;
    std::string key;
    std::string name;
    RegValue value;
};

TEST_F(RegistryFidelityTest, WritesUtf16leWithBomAndCrlfAndReadsEveryTextBack) {
    const std::vector<RoundTripCase> cases = {
        {"Cyrillic key and value", "Shell Folders\\Рабочий стол", "Desktop",
         textValue("/home/josé/Рабочий стол")},
        {"accented name", "Profile", "Répertoire", textValue("/home/josé")},
        {"outside the BMP", "Music 𝄞", "𝄞", textValue("clef 𝄞 ✓")},
        {"hex(2) expand string", "Types", "Expand", otherValue(2, utf16Data(u"%HOME%\\josé\0"))},
        {"hex(7) multi string", "Types", "Multi",
         otherValue(7, utf16Data(std::u16string(u"Рабочий\0стол\0\0", 14)))},
        {"line feed", "Types", "Lines", textValue("one\ntwo")},
        {"carriage return", "Types", "Crlf", textValue("one\r\ntwo")},
    };
    for (const auto& row : cases) {
        ASSERT_TRUE(store_.createKey(RootKey::CurrentUser, row.key)) << row.label;
        ASSERT_TRUE(store_.setValue(RootKey::CurrentUser, row.key, row.name, row.value))
            << row.label;
    }

    // The file opens with the UTF-16LE byte-order mark FF FE and has an even size, since every
    // character takes whole 16-bit units.
    const std::string bytes = readWholeFile(userFile());
    ASSERT_EQ(bytes.substr(0, 2), "\xFF\xFE");
    EXPECT_EQ(bytes.size() % 2, 0u);
    const std::string text = storeText(bytes);
    EXPECT_EQ(text.rfind("Windows Registry Editor Version 5.00\r\n\r\n", 0), 0u);
    // Every line feed in the decoded text must follow a carriage return, so a line feed inside a
    // value cannot have been written raw.
    for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
        ASSERT_EQ(text[at - 1], '\r') << "bare line feed at " << at;
    // Non-ASCII text is held as UTF-16, never as UTF-8 bytes.
    EXPECT_EQ(bytes.find("josé"), std::string::npos);
    // The key header is encoded to UTF-16 through QString and searched for in the raw bytes,
    // showing that the Cyrillic name was written as 16-bit units.
    const QString asUtf16 = QStringLiteral("[HKEY_CURRENT_USER\\Shell Folders\\Рабочий стол]");
    EXPECT_NE(
        bytes.find(std::string(reinterpret_cast<const char*>(asUtf16.utf16()), asUtf16.size() * 2)),
        std::string::npos);
    // A line feed in text is written as backslash and n, so the value stays on one line.
    EXPECT_NE(text.find("\"Lines\"=\"one\\ntwo\""), std::string::npos) << text;

    // A second store on the same folder knows only the file, so every equality here shows the file
    // alone carries the value.
    platform::RegistryStore reader(folder_);
    EXPECT_TRUE(reader.problems().empty());
    for (const auto& row : cases)
        EXPECT_EQ(reader.value(RootKey::CurrentUser, row.key, row.name), row.value) << row.label;
}

struct FoldCase {
    const char* created;
    const char* lookedUp;
    bool same;
};

// Rows marked true match when each code point folds to exactly one other; the false rows would
// need expanding or locale rules, or differ even after folding.
TEST_F(RegistryFidelityTest, KeyAndValueNamesCompareWithUnicodeSimpleCaseFolding) {
    const std::vector<FoldCase> cases = {
        {"ÄKey", "äkey", true},
        {"Рабочий стол", "РАБОЧИЙ СТОЛ", true},
        {"ΣΑΣ", "σας", true},             // final sigma folds to sigma
        {"Kelvin", "\u212Aelvin", true},  // KELVIN SIGN
        {"\u1E9E", "ß", true},            // capital sharp s
        {"ǅ", "ǆ", true},                 // title case
        {"Straße", "STRASSE", false},     // full folding only
        {"İstanbul", "istanbul", false},  // Turkic mapping only
        {"café", "cafe", false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(std::string(row.created) + " / " + row.lookedUp);
        // sameName is checked on its own and then through a stored key and value name, so the
        // store must apply the same rule.
        EXPECT_EQ(platform::sameName(row.created, row.lookedUp), row.same);
        const std::string key = std::string("Fold\\") + row.created;
        ASSERT_TRUE(store_.createKey(RootKey::CurrentUser, key));
        ASSERT_TRUE(store_.setValue(RootKey::CurrentUser, key, row.created, textValue("x")));
        platform::RegistryStore reader(folder_);
        // The outer key also changes case here, from Fold to fold.
        const std::string other = std::string("fold\\") + row.lookedUp;
        EXPECT_EQ(reader.keyExists(RootKey::CurrentUser, other), row.same);
        EXPECT_EQ(reader.value(RootKey::CurrentUser, key, row.lookedUp).has_value(), row.same);
        // Whatever the lookup, the names keep the case they were created with.
        const auto names = reader.valueNames(RootKey::CurrentUser, key);
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(names[0], row.created);
        // Deleting Fold after each row leaves the next row's key with only its own value.
        ASSERT_TRUE(store_.deleteKey(RootKey::CurrentUser, "Fold") == DeleteOutcome::Deleted);
    }
}

struct LengthCase {
    const char* label;
    std::string name;
    bool accepted;
};

// A count of zero or less gives an empty string.
std::string repeated(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
}

TEST_F(RegistryFidelityTest, KeyNamesLongerThan255CharactersAreRefused) {
    // The limit counts UTF-16 units, not bytes or code points: 255 Cyrillic letters are 510 UTF-8
    // bytes but 255 units and pass, while 128 clefs are 128 code points but 256 units and fail.
    const std::vector<LengthCase> cases = {
        {"255 ASCII", repeated("a", 255), true},
        {"256 ASCII", repeated("a", 256), false},
        {"255 Cyrillic (510 bytes)", repeated("ж", 255), true},
        {"128 clefs (256 UTF-16 units)", repeated("𝄞", 128), false},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        const std::string path = "Software\\" + row.name;
        // createKey and keyExists must agree, so a refused name leaves no key behind.
        EXPECT_EQ(store_.createKey(RootKey::CurrentUser, path), row.accepted);
        EXPECT_EQ(store_.keyExists(RootKey::CurrentUser, path), row.accepted);

        // The Registry wrapper reports the same rule: the open fails, refusal() gives the reason,
        // and a later write throws with the value's name and then that reason.
        platform::Registry registry(store_);
        registry.setRootKey(RootKey::CurrentUser);
        EXPECT_EQ(registry.openKey(path, true), row.accepted);
        if (!row.accepted) {
            EXPECT_NE(registry.refusal().find("longer than 255 characters"), std::string::npos);
            try {
                registry.writeString("v", "x");
                ADD_FAILURE() << "the write was not refused";
            } catch (const platform::Error& error) {
                EXPECT_EQ(std::string(error.what()),
                          "Failed to set data for 'v'\nthe key name is longer than 255 "
                          "characters");
            }
        }

        // The parser of a hand-written file names the line.
        writeMachineText(std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\Software]\r\n\r\n" +
                         "[HKEY_LOCAL_MACHINE\\Software\\" + row.name + "]\r\n");
        platform::RegistryStore reader(folder_);
        const auto problems = reader.problems();
        if (row.accepted) {
            EXPECT_TRUE(problems.empty());
            EXPECT_TRUE(reader.keyExists(RootKey::LocalMachine, path));
        } else {
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_EQ(problems[0],
                      machineFile() + ":5: the key name is longer than 255 characters");
        }
    }
}

struct EscapeCase {
    const char* label;
    const char* written;  // the data as a file spells it
    const char* text;     // what it reads as
};

TEST_F(RegistryFidelityTest, ReadsBackslashNAsALineFeedAsWinesRegeditWritesIt) {
    // Only backslash before n turns into a line feed. A doubled backslash is one backslash, so
    // C:\\new keeps its n, and a backslash before any other letter stays as written, so C:\temp
    // keeps its backslash.
    const std::vector<EscapeCase> cases = {
        {"line feed", R"("one\ntwo")", "one\ntwo"},
        {"two line feeds", R"("\n\n")", "\n\n"},
        {"escaped backslash before n", R"("C:\\new")", "C:\\new"},
        {"backslash before another letter", R"("C:\temp")", "C:\\temp"},
        {"quote", R"("say \"hi\"")", "say \"hi\""},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        writeMachineText(std::string(kHeader) + "[HKEY_LOCAL_MACHINE\\K]\r\n\"v\"=" + row.written +
                         "\r\n");
        platform::RegistryStore store(folder_);
        ASSERT_TRUE(store.problems().empty()) << store.problems().front();
        EXPECT_EQ(store.value(RootKey::LocalMachine, "K", "v"), textValue(row.text));
        // Written back and read again: the same text.
        ASSERT_TRUE(store.setValue(RootKey::LocalMachine, "K", "w", textValue(row.text)));
        EXPECT_EQ(platform::RegistryStore(folder_).value(RootKey::LocalMachine, "K", "w"),
                  textValue(row.text));
    }
}

struct ClassesCase {
    const char* label;
    std::string key;
    std::string name;
    // nullopt means neither hive has the key, so the merged view has no value and no key.
    std::optional<std::string> text;  // what HKEY_CLASSES_ROOT reads
};

TEST_F(RegistryFidelityTest, ClassesRootMergesTheUsersClassesOverTheMachines) {
    auto set = [&](RootKey root, const std::string& key, const std::string& name,
                   const std::string& text) {
        // Each call writes below Software\Classes of the hive it is given; the user's .MP3 differs
        // only in case from the machine's .mp3 and must merge with it.
        const std::string path = "Software\\Classes\\" + key;
        ASSERT_TRUE(store_.createKey(root, path));
        ASSERT_TRUE(store_.setValue(root, path, name, textValue(text)));
    };
    set(RootKey::LocalMachine, ".mp3", "", "mp3file");
    set(RootKey::LocalMachine, ".mp3", "Content Type", "audio/mpeg");
    set(RootKey::CurrentUser, ".MP3", "", "Winamp.File");
    set(RootKey::CurrentUser, ".mp3", "PerceivedType", "audio");
    set(RootKey::LocalMachine, "mp3file\\shell\\open", "", "Play");
    set(RootKey::CurrentUser, "Winamp.File\\shell\\open\\command", "", "winamp \"%1\"");
    set(RootKey::CurrentUser, "mp3file\\shell\\enqueue", "", "Enqueue");

    // Several lookups use a case other than the stored one, such as content type and winamp.file,
    // so the merge matches names case-insensitively.
    const std::vector<ClassesCase> cases = {
        {"the user's value wins", ".mp3", "", "Winamp.File"},
        {"a machine value the user lacks", ".mp3", "content type", "audio/mpeg"},
        {"a user value the machine lacks", ".mp3", "PerceivedType", "audio"},
        {"a key only the user has", "winamp.file\\shell\\open\\command", "", "winamp \"%1\""},
        {"a key only the machine has", "mp3file\\shell\\open", "", "Play"},
        {"a key neither has", ".db", "", std::nullopt},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        const auto value = store_.value(RootKey::ClassesRoot, row.key, row.name);
        // Only the text is compared, so a missing value agrees with an expected nullopt.
        EXPECT_EQ(value ? std::optional(value->text) : std::nullopt, row.text);
        EXPECT_EQ(store_.keyExists(RootKey::ClassesRoot, row.key), row.text.has_value());
    }
    // The user's value names come first, then the machine's names the user lacks; the default name
    // both hives have appears once.
    EXPECT_EQ(store_.valueNames(RootKey::ClassesRoot, ".mp3"),
              std::vector<std::string>({"", "PerceivedType", "Content Type"}));
    // The user's keys come first in their own order and spelling, so the machine's .mp3 and
    // mp3file fold onto .MP3 and mp3file.
    EXPECT_EQ(store_.subkeyNames(RootKey::ClassesRoot, ""),
              std::vector<std::string>({".MP3", "Winamp.File", "mp3file"}));
    // Below mp3file\shell the user's enqueue comes before the machine's open.
    EXPECT_EQ(store_.subkeyNames(RootKey::ClassesRoot, "mp3file\\shell"),
              std::vector<std::string>({"enqueue", "open"}));

    // Writes land in the machine's classes, also below a key only the user has.
    platform::Registry registry(store_);
    // A write through the classes root lands in the machine's classes even for Winamp.File, which
    // only the user's hive holds, and the user's copy gains no value.
    registry.setRootKey(RootKey::ClassesRoot);
    ASSERT_TRUE(registry.openKey("Winamp.File", false));
    registry.writeString("", "Winamp media file");
    EXPECT_EQ(store_.value(RootKey::LocalMachine, "Software\\Classes\\Winamp.File", ""),
              textValue("Winamp media file"));
    EXPECT_FALSE(store_.value(RootKey::CurrentUser, "Software\\Classes\\Winamp.File", ""));

    // A delete removes the machine's key; the user's own stays.
    EXPECT_EQ(store_.deleteKey(RootKey::ClassesRoot, "mp3file"), DeleteOutcome::Deleted);
    EXPECT_FALSE(store_.keyExists(RootKey::LocalMachine, "Software\\Classes\\mp3file"));
    EXPECT_TRUE(store_.keyExists(RootKey::ClassesRoot, "mp3file\\shell\\enqueue"));
    EXPECT_EQ(store_.deleteKey(RootKey::ClassesRoot, "mp3file"), DeleteOutcome::Absent);
}

struct RawTextCase {
    const char* label;
    std::string text;
    bool held;  // stored and read back byte for byte; otherwise refused
};

TEST_F(RegistryFidelityTest, TextThatIsNotUtf8IsHeldExactlyOrRefused) {
    // Bytes that are not UTF-8 are held and, as shown at the end, each becomes a lone unit U+DC00
    // + byte. Text that spells such a unit in UTF-8 is refused, as it would read back as an
    // escaped byte. A UTF-8 high surrogate followed by z is held, but followed by the stray byte
    // 80 it would become D800 then DC80, a valid surrogate pair, and is refused.
    const std::vector<RawTextCase> cases = {
        {"UTF-8", "/home/josé/Suite/", true},
        {"Latin-1 byte", "/home/jos\xE9/Suite/", true},
        {"lone continuation byte", "/srv/\x80/", true},
        {"cut sequence at the end", "/srv/\xE2\x82", true},
        {"overlong slash", "/srv\xC0\xAF", true},
        {"invalid lead byte", "\xFF\xFE", true},
        {"bytes that look like an escape", "\xED\xB3\xA9", false},  // U+DCE9 spelt in UTF-8
        {"high surrogate spelt in UTF-8", "a\xED\xA0\x80z", true},
        {"high surrogate then a stray byte", "\xED\xA0\x80\x80", false},
    };
    ASSERT_TRUE(store_.createKey(RootKey::LocalMachine, "Software\\Nalvor"));
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        // The same text is tried as a value and as a key name, and both follow one accept rule.
        EXPECT_EQ(store_.setValue(RootKey::LocalMachine, "Software\\Nalvor", "Location",
                                  textValue(row.text)),
                  row.held);
        EXPECT_EQ(store_.createKey(RootKey::LocalMachine, "Software\\Nalvor\\" + row.text),
                  row.held);

        // writeString through the Registry wrapper must accept exactly what setValue accepts.
        platform::Registry registry(store_);
        registry.setRootKey(RootKey::LocalMachine);
        ASSERT_TRUE(registry.openKey("Software\\Nalvor", false));
        if (row.held) {
            registry.writeString("Location", row.text);
            platform::RegistryStore reader(folder_);
            EXPECT_EQ(reader.value(RootKey::LocalMachine, "Software\\Nalvor", "Location"),
                      textValue(row.text));
            EXPECT_TRUE(reader.keyExists(RootKey::LocalMachine, "Software\\Nalvor\\" + row.text));
            EXPECT_TRUE(reader.problems().empty());
        } else {
            // On refusal the write throws, refusal() says the file cannot hold the text, and the
            // machine file keeps its bytes.
            const std::string before = readWholeFile(machineFile());
            EXPECT_THROW(registry.writeString("Location", row.text), platform::Error);
            EXPECT_NE(registry.refusal().find("cannot hold"), std::string::npos);
            EXPECT_EQ(readWholeFile(machineFile()), before);
        }
    }
    // A byte that is not UTF-8 is the lone unit U+DC00 + byte in the file.
    ASSERT_TRUE(store_.setValue(RootKey::LocalMachine, "Software\\Nalvor", "Location",
                                textValue("caf\xE9")));
    // c, a and f are units with a zero high byte, and the byte E9 becomes unit DCE9, written
    // little-endian as E9 DC.
    EXPECT_NE(readWholeFile(machineFile()).find(std::string("c\0a\0f\0\xE9\xDC", 8)),
              std::string::npos);
}

TEST_F(RegistryFidelityTest, AHandWrittenFileWithTextNoRegistryHoldsNamesItsLine) {
    writeMachineText(std::string(kHeader) +
                     "[HKEY_LOCAL_MACHINE\\K]\r\n\"v\"=\"\xED\xB3\xA9\"\r\n");
    platform::RegistryStore store(folder_);
    const auto problems = store.problems();
    ASSERT_EQ(problems.size(), 1u);
    // rfind at offset 0 checks that the problem starts with file, line and message, leaving room
    // for more detail after it.
    EXPECT_EQ(problems[0].rfind(machineFile() + ":4: the text holds a surrogate", 0), 0u)
        << problems[0];
}

}  // namespace
