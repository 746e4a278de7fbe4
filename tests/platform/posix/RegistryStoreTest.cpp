/*
 * Tests the text-file registry store end to end: the exact text it writes for each value type,
 * parsing of hand-written files in several encodings, case-insensitive names that keep their first
 * spelling and order, the classes root, recursive deletes, refusal of hives that fail to parse or
 * may not be written, and writers in other processes. Many tests write through the fixture's
 * store_ and then open a second RegistryStore on the same folder, so the checks see only what
 * reached the file. utf16leWithBom and withCrlf build the expected bytes. The last tests fork
 * children that write through their own store, checking that concurrent and interrupted writes
 * leave whole values.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QString>
#include <csignal>
#include <random>
#include <thread>

#include "RegistryTestSupport.h"
#include "platform/Errors.h"
#include "platform/Registry.h"
#include "support/StoreAccess.h"
#include "support/StoreText.h"

using namespace kestrune;
using namespace kestrune::test;
using platform::DeleteOutcome;
using platform::RegValue;
using platform::RootKey;

namespace {

// Carries no line ending, so each test appends its own.
constexpr char kHeader[] = "Windows Registry Editor Version 5.00";

// The QString's 16-bit units are copied out as raw bytes, two per unit, after the FF FE mark; on a
// little-endian host é comes out as E9 00.
std::string utf16leWithBom(const std::string& utf8) {
    const QString text = QString::fromUtf8(utf8);
    return "\xFF\xFE" + std::string(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
}

// Puts a carriage return before each line feed, so a\nb becomes a\r\nb.
std::string withCrlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

class RegistryStoreTest : public StoreFixture, public ::testing::Test {};

TEST_F(RegistryStoreTest, WritesTheTextRegeditExports) {
    ASSERT_TRUE(store_.createKey(RootKey::LocalMachine, "Software\\Nalvor"));
    ASSERT_TRUE(store_.setValue(RootKey::LocalMachine, "Software\\Nalvor", "Location",
                                textValue("C:\\Suite\\")));
    ASSERT_TRUE(
        store_.setValue(RootKey::LocalMachine, "Software\\Nalvor", "", textValue("say \"hi\"")));
    ASSERT_TRUE(store_.setValue(RootKey::LocalMachine, "Software\\Nalvor", "Flags",
                                binaryValue({1, 0, 0, 0})));
    // The expected file below has the parent Software key as its own section though only Nalvor
    // was created; backslashes and quotes in strings are escaped, the default name is @, binary
    // goes as hex: and a DWORD as eight hex digits, so 10 becomes 0000000a.
    ASSERT_TRUE(
        store_.setValue(RootKey::LocalMachine, "Software\\Nalvor", "Count", dwordValue(10)));

    // UTF-16LE with a byte-order mark, as regedit exports.
    EXPECT_EQ(readWholeFile(machineFile()),
              utf16leWithBom("Windows Registry Editor Version 5.00\r\n"
                             "\r\n"
                             "[HKEY_LOCAL_MACHINE\\Software]\r\n"
                             "\r\n"
                             "[HKEY_LOCAL_MACHINE\\Software\\Nalvor]\r\n"
                             "\"Location\"=\"C:\\\\Suite\\\\\"\r\n"
                             "@=\"say \\\"hi\\\"\"\r\n"
                             "\"Flags\"=hex:01,00,00,00\r\n"
                             "\"Count\"=dword:0000000a\r\n"
                             "\r\n"));
    // Only the machine hive was written, so no user file exists.
    EXPECT_FALSE(exists(userFile()));
}

TEST_F(RegistryStoreTest, WrapsLongHexDataAsRegeditDoes) {
    ASSERT_TRUE(store_.createKey(RootKey::CurrentUser, "K"));
    ASSERT_TRUE(store_.setValue(RootKey::CurrentUser, "K", "a",
                                binaryValue(std::vector<std::uint8_t>(30, 0xab))));
    // Thirty bytes wrap as regedit does: the first line holds "a"=hex: and 23 items, reaching 78
    // characters with the trailing backslash, then CRLF, two spaces and the last 7 items, the
    // final one without a comma.
    std::string expected = "\"a\"=hex:";
    for (int i = 0; i < 23; ++i) expected += "ab,";
    expected += "\\\r\n  ";
    for (int i = 0; i < 7; ++i) expected += i < 6 ? "ab," : "ab";
    expected += "\r\n";
    const std::string text = storeText(readWholeFile(userFile()));
    EXPECT_NE(text.find(expected), std::string::npos) << text;
}

TEST_F(RegistryStoreTest, EveryValueTypeAndEscapedNameSurvivesARoundTrip) {
    std::vector<std::uint8_t> longBytes(300);
    // i * 7 is cut to a byte, giving 300 varied bytes, enough to wrap over several lines.
    for (std::size_t i = 0; i < longBytes.size(); ++i)
        longBytes[i] = static_cast<std::uint8_t>(i * 7);
    // The names include the empty default and one literally called @, which must stay apart from
    // the default's @ spelling; types 2, 7, 0xb and 0 go through otherValue as raw data.
    const std::vector<std::pair<std::string, RegValue>> cases = {
        {"", textValue("default")},
        {"Plain", textValue("text")},
        {"Escapes \\ and \"quotes\"", textValue("C:\\Suite\\\"x\"\\")},
        {"@", textValue("")},
        {"Line breaks", textValue("one\r\ntwo\nthree")},
        {"Line break in Unicode", textValue("𝄞 ü\n✓")},
        {"Unicode Grüße", textValue("Grüße ✓ 𝄞")},
        {"Empty binary", binaryValue({})},
        {"Long binary", binaryValue(longBytes)},
        {"Zero", dwordValue(0)},
        {"Max", dwordValue(0xffffffffu)},
        {"Expand", otherValue(2, {0x25, 0, 0x41, 0, 0x25, 0, 0, 0})},
        {"Multi", otherValue(7, {0x61, 0, 0, 0, 0, 0})},
        {"QWord", otherValue(0xb, {1, 2, 3, 4, 5, 6, 7, 8})},
        {"None", otherValue(0, {})},
    };
    ASSERT_TRUE(store_.createKey(RootKey::CurrentUser, "Round\\Trip"));
    for (const auto& [name, value] : cases)
        ASSERT_TRUE(store_.setValue(RootKey::CurrentUser, "Round\\Trip", name, value)) << name;

    platform::RegistryStore reader(folder_);
    std::vector<std::string> names;
    for (const auto& [name, value] : cases) {
        names.push_back(name);
        EXPECT_EQ(reader.value(RootKey::CurrentUser, "Round\\Trip", name), value) << name;
    }
    // valueNames must return the names in the order they were first set.
    EXPECT_EQ(reader.valueNames(RootKey::CurrentUser, "Round\\Trip"), names);
    EXPECT_TRUE(reader.problems().empty());

    std::istringstream lines(storeText(readWholeFile(userFile())));
    // Every line stays within 81 characters, the wrapped hex lines included.
    for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 81u) << line;
}

TEST_F(RegistryStoreTest, ReadsAHandWrittenFileAsItStandsInEveryEncoding) {
    // The text has a comment line, a hex continuation, hex(1) data that reads as the text ab with
    // its NUL unit dropped, an HKEY_CLASSES_ROOT section that lands in the machine file, a [-key]
    // line that removes Gone with Deeper, a value after that deletion which is ignored, and a =-
    // line that removes Number from a key opened again.
    const std::string text = std::string(kHeader) +
                             "\n"
                             "\n"
                             "; written by hand\n"
                             "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Nalvor]\n"
                             "\"Location\"=\"C:\\\\Suite\\\\\"\n"
                             "@=\"Default\"\n"
                             "\"Blob\"=hex:00,01,02,\\\n"
                             "  03,04\n"
                             "\"Number\"=dword:0000002a\n"
                             "\"Expand\"=hex(2):25,00,00,00\n"
                             "\"Text\"=hex(1):61,00,62,00,00,00\n"
                             "\"Grüße\"=\"𝄞 ✓\"\n"
                             "\n"
                             "[HKEY_CLASSES_ROOT\\.db]\n"
                             "@=\"ORBISK_File\"\n"
                             "\n"
                             "[HKEY_LOCAL_MACHINE\\Software\\Gone\\Deeper]\n"
                             "\"x\"=\"y\"\n"
                             "[-HKEY_LOCAL_MACHINE\\Software\\Gone]\n"
                             "\"ignored\"=\"below a deletion\"\n"
                             "[HKEY_LOCAL_MACHINE\\SOFTWARE\\Nalvor]\n"
                             "\"Number\"=-\n";
    // The same text in three encodings must parse to the same content.
    const std::vector<std::pair<const char*, std::string>> encodings = {
        {"UTF-8, LF", text},
        {"UTF-8 with BOM, CRLF", "\xEF\xBB\xBF" + withCrlf(text)},
        {"UTF-16LE with BOM, CRLF", utf16leWithBom(withCrlf(text))},
    };
    for (const auto& [label, bytes] : encodings) {
        SCOPED_TRACE(label);
        tree_.mkdir("store");
        writeBytes(machineFile(), bytes);
        platform::RegistryStore store(folder_);
        EXPECT_TRUE(store.problems().empty()) << store.problems().front();
        EXPECT_EQ(store.value(RootKey::LocalMachine, "Software\\Nalvor", "Location"),
                  textValue("C:\\Suite\\"));
        EXPECT_EQ(store.value(RootKey::LocalMachine, "Software\\Nalvor", ""), textValue("Default"));
        EXPECT_EQ(store.value(RootKey::LocalMachine, "Software\\Nalvor", "Blob"),
                  binaryValue({0, 1, 2, 3, 4}));
        EXPECT_EQ(store.value(RootKey::LocalMachine, "Software\\Nalvor", "Expand"),
                  otherValue(2, {0x25, 0, 0, 0}));
        EXPECT_EQ(store.value(RootKey::LocalMachine, "Software\\Nalvor", "Text"), textValue("ab"));
        // GRüßE differs from Grüße only in the case of ASCII letters.
        EXPECT_EQ(store.value(RootKey::LocalMachine, "Software\\Nalvor", "GRüßE"),
                  textValue("𝄞 ✓"));
        EXPECT_FALSE(store.value(RootKey::LocalMachine, "Software\\Nalvor", "Number"));
        EXPECT_EQ(store.value(RootKey::ClassesRoot, ".db", ""), textValue("ORBISK_File"));
        // Software lists Nalvor and then Classes, made by the HKEY_CLASSES_ROOT section, with Gone
        // gone; the root keeps the first spelling, SOFTWARE.
        EXPECT_EQ(store.subkeyNames(RootKey::LocalMachine, "Software"),
                  std::vector<std::string>({"Nalvor", "Classes"}));
        EXPECT_EQ(store.subkeyNames(RootKey::LocalMachine, ""),
                  std::vector<std::string>({"SOFTWARE"}));
        EXPECT_EQ(readWholeFile(machineFile()), bytes);  // reading never rewrites

        // After a write the file is read by a new store, and the hand-written expand value
        // survives beside the added one.
        ASSERT_TRUE(
            store.setValue(RootKey::LocalMachine, "Software\\Nalvor", "Added", dwordValue(1)));
        platform::RegistryStore reader(folder_);
        EXPECT_EQ(reader.value(RootKey::LocalMachine, "Software\\Nalvor", "Expand"),
                  otherValue(2, {0x25, 0, 0, 0}));
        EXPECT_EQ(reader.value(RootKey::LocalMachine, "Software\\Nalvor", "Added"), dwordValue(1));
    }
}

TEST_F(RegistryStoreTest, ReadsThousandsOfKeysInFileOrder) {
    std::string text = std::string(kHeader) + "\r\n\r\n";
    std::vector<std::string> expected;
    // Keys go from Key5000 down to Key1, so subkeyNames must follow file order, not sorted order.
    for (int i = 5000; i > 0; --i) {
        expected.push_back("Key" + std::to_string(i));
        text += "[HKEY_CURRENT_USER\\Many\\" + expected.back() +
                "]\r\n\"v\"=dword:" + std::to_string(i % 10) + "\r\n\r\n";
    }
    tree_.mkdir("store");
    writeBytes(userFile(), text);
    EXPECT_EQ(store_.subkeyNames(RootKey::CurrentUser, "many"), expected);
    // The lookup in other case finds Key1234, whose DWORD is 1234 % 10 = 4.
    EXPECT_EQ(store_.value(RootKey::CurrentUser, "Many\\key1234", "V"), dwordValue(4));
}

TEST_F(RegistryStoreTest, NamesMatchInAnyCaseAndKeepTheirFirstCaseAndOrder) {
    // Paths in other cases merge into one key; Zeta keeps its first spelling after ZETA\Inner, and
    // Location keeps its first spelling and place after LOCATION sets it to 3.
    ASSERT_TRUE(store_.createKey(RootKey::CurrentUser, "Software\\Nalvor\\Zeta"));
    ASSERT_TRUE(store_.createKey(RootKey::CurrentUser, "SOFTWARE\\NALVOR\\alpha"));
    ASSERT_TRUE(store_.createKey(RootKey::CurrentUser, "software\\nalvor\\ZETA\\Inner"));
    ASSERT_TRUE(
        store_.setValue(RootKey::CurrentUser, "software\\NALVOR", "Location", textValue("1")));
    ASSERT_TRUE(store_.setValue(RootKey::CurrentUser, "Software\\Nalvor", "Beta", textValue("2")));
    ASSERT_TRUE(
        store_.setValue(RootKey::CurrentUser, "Software\\Nalvor", "LOCATION", textValue("3")));

    platform::RegistryStore reader(folder_);
    EXPECT_TRUE(reader.keyExists(RootKey::CurrentUser, "SOFTWARE\\nalvor\\zeta\\INNER"));
    EXPECT_EQ(reader.subkeyNames(RootKey::CurrentUser, "Software\\Nalvor"),
              std::vector<std::string>({"Zeta", "alpha"}));
    EXPECT_EQ(reader.valueNames(RootKey::CurrentUser, "Software\\Nalvor"),
              std::vector<std::string>({"Location", "Beta"}));
    EXPECT_EQ(reader.value(RootKey::CurrentUser, "Software\\Nalvor", "location"), textValue("3"));
    // Nothing reaches the machine hive.
    EXPECT_FALSE(reader.keyExists(RootKey::LocalMachine, "Software\\Nalvor"));
}

TEST_F(RegistryStoreTest, ClassesRootIsSoftwareClassesOfTheMachine) {
    ASSERT_TRUE(store_.createKey(RootKey::ClassesRoot, ".db"));
    ASSERT_TRUE(store_.setValue(RootKey::ClassesRoot, ".db", "", textValue("ORBISK_File")));
    // The classes root is stored under the machine's Software\Classes, written with the spelling
    // the store gives those keys.
    EXPECT_EQ(store_.value(RootKey::LocalMachine, "SOFTWARE\\CLASSES\\.DB", ""),
              textValue("ORBISK_File"));
    EXPECT_NE(storeText(readWholeFile(machineFile()))
                  .find("[HKEY_LOCAL_MACHINE\\Software\\Classes\\.db]\r\n@=\"ORBISK_File\""),
              std::string::npos);
    EXPECT_EQ(store_.subkeyNames(RootKey::ClassesRoot, ""), std::vector<std::string>({".db"}));
    // The classes root itself may not be deleted; deleting .DB leaves Software\Classes in place.
    EXPECT_EQ(store_.deleteKey(RootKey::ClassesRoot, ""), DeleteOutcome::Denied);
    EXPECT_EQ(store_.deleteKey(RootKey::ClassesRoot, ".DB"), DeleteOutcome::Deleted);
    EXPECT_TRUE(store_.keyExists(RootKey::LocalMachine, "Software\\Classes"));
}

TEST_F(RegistryStoreTest, DeletesAKeyWithAllItsSubkeysButNeverAHiveRoot) {
    ASSERT_TRUE(store_.createKey(RootKey::CurrentUser, "Software\\Orbisk\\Deep\\Er"));
    ASSERT_TRUE(store_.createKey(RootKey::CurrentUser, "Software\\Keep"));
    ASSERT_TRUE(
        store_.setValue(RootKey::CurrentUser, "Software\\Orbisk\\Deep", "v", textValue("x")));

    // A delete in another case removes Orbisk with Deep, Er and the value, and a second delete is
    // Absent.
    EXPECT_EQ(store_.deleteKey(RootKey::CurrentUser, "software\\ORBISK"), DeleteOutcome::Deleted);
    EXPECT_EQ(store_.deleteKey(RootKey::CurrentUser, "Software\\Orbisk"), DeleteOutcome::Absent);
    // The empty path and paths made only of backslashes all name the hive root.
    for (const char* root : {"", "\\", "\\\\"})
        EXPECT_EQ(store_.deleteKey(RootKey::CurrentUser, root), DeleteOutcome::Denied) << root;

    platform::RegistryStore reader(folder_);
    EXPECT_FALSE(reader.keyExists(RootKey::CurrentUser, "Software\\Orbisk\\Deep\\Er"));
    EXPECT_EQ(reader.subkeyNames(RootKey::CurrentUser, "Software"),
              std::vector<std::string>({"Keep"}));
    // Not even a section header naming Orbisk remains in the file.
    EXPECT_EQ(storeText(readWholeFile(userFile())).find("Orbisk"), std::string::npos);
}

TEST_F(RegistryStoreTest, RefusesValuesOfMissingKeysAndNamesTheFileCannotHold) {
    // A value for a missing key is refused, and no file is created.
    EXPECT_FALSE(store_.setValue(RootKey::CurrentUser, "Missing", "v", textValue("x")));
    EXPECT_FALSE(exists(userFile()));
    ASSERT_TRUE(store_.createKey(RootKey::CurrentUser, "K"));
    // A value name holding a line feed and a key name holding a tab and a carriage return are both
    // refused, and K gains nothing.
    EXPECT_FALSE(store_.setValue(RootKey::CurrentUser, "K", "two\nlines", textValue("x")));
    EXPECT_FALSE(store_.createKey(RootKey::CurrentUser, "K\two\rlines"));
    EXPECT_TRUE(store_.valueNames(RootKey::CurrentUser, "K").empty());
    EXPECT_TRUE(store_.subkeyNames(RootKey::CurrentUser, "K").empty());
}

TEST_F(RegistryStoreTest, CreatesTheFolderOnTheFirstWriteOnly) {
    // Before any file exists the hive is writable and its root exists, while the folder appears
    // only with the first write.
    EXPECT_TRUE(store_.writable(RootKey::CurrentUser));
    EXPECT_FALSE(store_.keyExists(RootKey::CurrentUser, "Software"));
    EXPECT_TRUE(store_.keyExists(RootKey::CurrentUser, ""));
    EXPECT_FALSE(exists(folder_));
    ASSERT_TRUE(store_.createKey(RootKey::CurrentUser, "Software"));
    EXPECT_TRUE(exists(userFile()));
}

TEST_F(RegistryStoreTest, PicksUpChangesOfOtherWriters) {
    // other exists before the first write, so it must read the file again to see later changes.
    platform::RegistryStore other(folder_);
    ASSERT_TRUE(store_.createKey(RootKey::CurrentUser, "K"));
    EXPECT_TRUE(other.keyExists(RootKey::CurrentUser, "K"));
    ASSERT_TRUE(other.setValue(RootKey::CurrentUser, "K", "v", textValue("from other")));
    EXPECT_EQ(store_.value(RootKey::CurrentUser, "K", "v"), textValue("from other"));

    // An edit in place of the same length, as an editor might save it.
    std::string text = storeText(readWholeFile(userFile()));
    // Both strings have 10 characters, so the file size stays the same and the store must still
    // see the new text.
    text.replace(text.find("from other"), 10, "from edit!");
    writeBytes(userFile(), utf16leWithBom(text));
    EXPECT_EQ(store_.value(RootKey::CurrentUser, "K", "v"), textValue("from edit!"));

    ::unlink(userFile().c_str());
    // With the file removed, the hive reads as empty.
    EXPECT_FALSE(store_.keyExists(RootKey::CurrentUser, "K"));
}

struct BrokenCase {
    const char* label;
    std::string text;
    std::string where;  // ":line: what"
};

TEST_F(RegistryStoreTest, AFileThatDoesNotParseIsReportedAndNeverTouched) {
    const std::string header = std::string(kHeader) + "\r\n\r\n";
    const std::vector<BrokenCase> cases = {
        {"no header", "REGEDIT5\r\n[HKEY_LOCAL_MACHINE\\A]\r\n", ":1: expected \"Windows Registry"},
        {"empty file", "", ":1: expected"},
        {"bad dword", header + "[HKEY_LOCAL_MACHINE\\A]\r\n\"x\"=dword:zz\r\n",
         ":4: bad dword data"},
        {"other hive", header + "[HKEY_CURRENT_USER\\A]\r\n", ":3: key outside HKEY_LOCAL_MACHINE"},
        {"value first", header + "\"x\"=\"y\"\r\n", ":3: value before the first key"},
        {"open quote", header + "[HKEY_LOCAL_MACHINE\\A]\r\n\"x\"=\"y\r\n",
         ":4: missing closing quote"},
        {"bad hex", header + "[HKEY_LOCAL_MACHINE\\A]\r\n\"x\"=hex:01,1g\r\n", ":4: bad hex data"},
        {"cut continuation", header + "[HKEY_LOCAL_MACHINE\\A]\r\n\"x\"=hex:01,\\\r\n",
         ":4: continuation line missing"},
        {"stray text", header + "[HKEY_LOCAL_MACHINE\\A]\r\nkey=value\r\n",
         ":4: unrecognised line"},
        {"open bracket", header + "[HKEY_LOCAL_MACHINE\\A\r\n", ":3: missing ']'"},
    };
    for (const auto& broken : cases) {
        SCOPED_TRACE(broken.label);
        tree_.mkdir("store");
        writeBytes(machineFile(), broken.text);
        platform::RegistryStore store(folder_);

        const auto problems = store.problems();
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].rfind(machineFile() + broken.where, 0), 0u) << problems[0];
        // A hive whose file fails to parse cannot be written and reads as empty; the classes root
        // lives in the machine file and is refused with it.
        EXPECT_FALSE(store.writable(RootKey::LocalMachine));
        EXPECT_FALSE(store.writable(RootKey::ClassesRoot));
        EXPECT_TRUE(store.subkeyNames(RootKey::LocalMachine, "").empty());

        platform::Registry registry(store);
        registry.setRootKey(RootKey::LocalMachine);
        EXPECT_FALSE(registry.openKey("A", true));
        // The root itself opens for reading: it reads as empty.
        EXPECT_TRUE(registry.openKey("", false));
        EXPECT_FALSE(store.createKey(RootKey::LocalMachine, "B"));
        EXPECT_FALSE(store.setValue(RootKey::LocalMachine, "", "v", textValue("x")));
        EXPECT_EQ(store.deleteKey(RootKey::LocalMachine, "A"), DeleteOutcome::Denied);
        EXPECT_EQ(registry.deleteKey("A"), DeleteOutcome::Denied);
        // refusal() carries the same file, line and message as the parse problem.
        EXPECT_EQ(registry.refusal().rfind(machineFile() + broken.where, 0), 0u)
            << registry.refusal();
        EXPECT_THROW(registry.writeString("v", "x"), platform::Error);
        EXPECT_EQ(readWholeFile(machineFile()), broken.text);

        // The other hive goes on working.
        EXPECT_TRUE(store.createKey(RootKey::CurrentUser, "Fine"));
    }

    // Once repaired, the file is read again.
    writeBytes(machineFile(), std::string(kHeader) + "\n[HKEY_LOCAL_MACHINE\\A]\n");
    // A new store reads the repaired file, and a finds key A.
    platform::RegistryStore store(folder_);
    EXPECT_TRUE(store.problems().empty());
    EXPECT_TRUE(store.writable(RootKey::LocalMachine));
    EXPECT_TRUE(store.keyExists(RootKey::LocalMachine, "a"));
}

TEST_F(RegistryStoreTest, AHiveWithoutWritePermissionRefusesChanges) {
    ASSERT_TRUE(store_.createKey(RootKey::LocalMachine, "Software\\Nalvor"));
    ASSERT_TRUE(makeStoreReadOnly(store_, RootKey::LocalMachine));
    const std::string before = readWholeFile(machineFile());

    platform::RegistryStore store(folder_);
    EXPECT_FALSE(store.writable(RootKey::LocalMachine));
    EXPECT_TRUE(store.writable(RootKey::CurrentUser));
    EXPECT_TRUE(store.keyExists(RootKey::LocalMachine, "Software\\Nalvor"));
    EXPECT_FALSE(store.mayChange(RootKey::LocalMachine, "Software\\Nalvor"));
    // deniedDetail names the file that may not be written.
    EXPECT_EQ(store.deniedDetail(RootKey::LocalMachine),
              "The store file " + machineFile() + " may not be written.");
    platform::Registry registry(store);
    registry.setRootKey(RootKey::LocalMachine);
    // Reading asks for no more than the file gives.
    EXPECT_TRUE(registry.openKey("Software\\Nalvor", false));
    // The open for reading succeeds, but a write through it throws AccessDenied.
    EXPECT_THROW(registry.writeString("v", "x"), platform::AccessDenied);
    registry.closeKey();
    EXPECT_FALSE(registry.openKey("Software\\New", true));
    EXPECT_FALSE(registry.hasCurrentKey());
    // A delete reports Absent before Denied: a missing key is Absent even in a hive that may not
    // be written.
    EXPECT_EQ(store.deleteKey(RootKey::LocalMachine, "Software\\Nalvor"), DeleteOutcome::Denied);
    EXPECT_EQ(store.deleteKey(RootKey::LocalMachine, "Software\\Missing"), DeleteOutcome::Absent);
    EXPECT_FALSE(store.setValue(RootKey::LocalMachine, "Software\\Nalvor", "v", textValue("x")));
    EXPECT_EQ(readWholeFile(machineFile()), before);
    EXPECT_TRUE(store.problems().empty());
}

TEST_F(RegistryStoreTest, AFolderWithoutWritePermissionRefusesANewHive) {
    tree_.mkdir("store");
    // With the folder at 0555 the hive file cannot be created; the mode goes back to 0755
    // afterwards.
    ASSERT_EQ(::chmod(folder_.c_str(), 0555), 0);
    EXPECT_FALSE(store_.writable(RootKey::CurrentUser));
    EXPECT_FALSE(store_.createKey(RootKey::CurrentUser, "K"));
    EXPECT_FALSE(exists(userFile()));
    ::chmod(folder_.c_str(), 0755);
}

// The child only uses its own store and leaves with _exit().
template <typename Body>
pid_t forkChild(Body body) {
    const pid_t pid = ::fork();
    // The child's exit code is 0 when body returns true and 1 otherwise; _exit skips exit handlers
    // and stream flushing of the copied process.
    if (pid == 0) ::_exit(body() ? 0 : 1);
    return pid;
}

int exitStatusOf(pid_t pid) {
    int status = 0;
    ::waitpid(pid, &status, 0);
    // Returns the exit code, or -1 when the child did not exit normally, as after SIGKILL.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(RegistryStoreTest, TwoProcessesWritingAtOnceLoseNothing) {
    constexpr int kWrites = 25;
    ASSERT_TRUE(store_.createKey(RootKey::CurrentUser, "Race"));
    // Each child writes 25 values with its own prefix through its own store; 50 names afterwards
    // mean neither rewrite dropped the other's values.
    const auto writer = [this](const std::string& prefix) {
        return [this, prefix] {
            platform::RegistryStore own(folder_);
            for (int i = 0; i < kWrites; ++i)
                if (!own.setValue(RootKey::CurrentUser, "Race", prefix + std::to_string(i),
                                  dwordValue(i)))
                    return false;
            return true;
        };
    };
    const pid_t first = forkChild(writer("A"));
    const pid_t second = forkChild(writer("B"));
    EXPECT_EQ(exitStatusOf(first), 0);
    EXPECT_EQ(exitStatusOf(second), 0);

    EXPECT_EQ(store_.valueNames(RootKey::CurrentUser, "Race").size(), 2u * kWrites);
    for (int i = 0; i < kWrites; ++i) {
        EXPECT_EQ(store_.value(RootKey::CurrentUser, "Race", "A" + std::to_string(i)),
                  dwordValue(i));
        EXPECT_EQ(store_.value(RootKey::CurrentUser, "Race", "B" + std::to_string(i)),
                  dwordValue(i));
    }
}

TEST_F(RegistryStoreTest, AWriterKilledMidwayLeavesTheOldOrTheNewValue) {
    // Values of 400000 and 300000 characters make each rewrite long enough to be killed midway;
    // the child alternates between the second and third, so the file may hold any of the three.
    const std::vector<RegValue> valid = {textValue(std::string(400000, 'o')),
                                         textValue(std::string(400000, 'n')),
                                         textValue(std::string(300000, 'm'))};
    ASSERT_TRUE(store_.createKey(RootKey::CurrentUser, "Big"));
    ASSERT_TRUE(store_.setValue(RootKey::CurrentUser, "Big", "v", valid[0]));
    // A fixed seed repeats the same sleep lengths on every run.
    std::mt19937 random(20240611);
    for (int round = 0; round < 5; ++round) {
        const pid_t child = forkChild([&] {
            platform::RegistryStore own(folder_);
            for (int i = 0;; ++i) own.setValue(RootKey::CurrentUser, "Big", "v", valid[1 + i % 2]);
            return true;
        });
        // Waits 1000 to 60999 microseconds, about 1 to 61 ms, before killing the child.
        std::this_thread::sleep_for(std::chrono::microseconds(1000 + random() % 60000));
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);

        platform::RegistryStore reader(folder_);
        // The file must parse and hold one of the three whole values, never a mix.
        EXPECT_TRUE(reader.problems().empty());
        const auto value = reader.value(RootKey::CurrentUser, "Big", "v");
        ASSERT_TRUE(value.has_value());
        EXPECT_NE(std::find(valid.begin(), valid.end(), *value), valid.end()) << "round " << round;
        // This write only succeeds if the killed child left no lock held.
        EXPECT_TRUE(reader.setValue(RootKey::CurrentUser, "Big", "after",
                                    dwordValue(round)));  // lock released
    }
}

}  // namespace
