// The registry store as every back end must keep it: the POSIX .reg files
// and the Windows registry alike. Tests of one back end's own storage (the
// bytes of a .reg file) live in that back end's folder.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Registry.h"
#include "support/BackEndFixtures.h"
#include "support/RegValues.h"
#include "support/StoreAccess.h"

using namespace kestrune;
using platform::DeleteOutcome;
using platform::RegValue;
using platform::RootKey;
using test::binaryValue;
using test::dwordValue;
using test::otherValue;
using test::textValue;

namespace {

// Each test gets its own isolated store. store_ is bound to isolated_.store() during construction,
// and members are initialized in declaration order, so isolated_ must stay declared above store_.
class StoreContract : public ::testing::Test {
  protected:
    test::IsolatedStore isolated_;
    platform::RegistryStore& store_ = isolated_.store();
};

TEST_F(StoreContract, EveryValueTypeReadsBackAsWritten) {
    struct Row {
        const char* name;
        RegValue value;
    };
    // The rows cover the unnamed default value, non-ASCII text, empty text, empty binary, a DWORD
    // with the top bit set, and two further types given only by number with raw bytes. Each must
    // come back byte for byte.
    const Row rows[] = {
        {"", textValue("ORBISK_File")},
        {"Location", textValue("C:\\Suite\\")},
        {"Desktop", textValue("C:\\Users\\Jos\u00e9\\\u0420\u0430\u0431\u043e\u0447\u0438\u0439 "
                              "\u0441\u0442\u043e\u043b")},
        {"Empty", textValue("")},
        {"EditFlags", binaryValue({1, 0, 0, 0})},
        {"NoBytes", binaryValue({})},
        {"Count", dwordValue(0xDEADBEEF)},
        {"Expand", otherValue(2, {'%', 0, 'x', 0, '%', 0, 0, 0})},
        {"Multi", otherValue(7, {'a', 0, 0, 0, 'b', 0, 0, 0, 0, 0})},
    };
    // setValue is refused on a key that does not exist (see ValuesOfAMissingKeyAreRefused), so the
    // key is created once before any row is written.
    ASSERT_TRUE(store_.createKey(RootKey::LocalMachine, "Software\\Nalvor\\Values"));
    for (const Row& row : rows) {
        // Tags any failure inside the loop with the row's name, so one failing type is easy to
        // pick out.
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(store_.setValue(RootKey::LocalMachine, "Software\\Nalvor\\Values", row.name,
                                    row.value));
        EXPECT_EQ(store_.value(RootKey::LocalMachine, "Software\\Nalvor\\Values", row.name),
                  row.value);
    }
    // A value never written reads as nullopt. This is distinct from the "Empty" row, which reads
    // back as present, empty text.
    EXPECT_EQ(store_.value(RootKey::LocalMachine, "Software\\Nalvor\\Values", "Missing"),
              std::nullopt);
}

TEST_F(StoreContract, CreatesEveryKeyAlongThePathInTheRootAsked) {
    // One call with a four-level path must create every ancestor. The next two lines check the
    // first and a middle one.
    ASSERT_TRUE(store_.createKey(RootKey::CurrentUser, "Software\\Nalvor\\ORBISK\\Windows"));
    EXPECT_TRUE(store_.keyExists(RootKey::CurrentUser, "Software"));
    EXPECT_TRUE(store_.keyExists(RootKey::CurrentUser, "Software\\Nalvor\\ORBISK"));
    // The path exists only under the root it was created in, not under the other root.
    EXPECT_FALSE(store_.keyExists(RootKey::LocalMachine, "Software\\Nalvor"));
    // Creating a key that already exists succeeds rather than failing.
    EXPECT_TRUE(store_.createKey(RootKey::CurrentUser, "Software\\Nalvor"));  // existing: fine
}

TEST_F(StoreContract, NamesMatchInAnyCaseAndKeepTheirFirstCaseAndOrder) {
    ASSERT_TRUE(store_.createKey(RootKey::LocalMachine, "Software\\MixedCase"));
    // The upper-case spelling reaches the key made above, so only Second is new.
    ASSERT_TRUE(store_.createKey(RootKey::LocalMachine, "SOFTWARE\\MIXEDCASE\\Second"));
    EXPECT_TRUE(store_.keyExists(RootKey::LocalMachine, "software\\mixedcase\\SECOND"));
    // The listing keeps "MixedCase" as first created, not the later "MIXEDCASE" spelling.
    EXPECT_EQ(store_.subkeyNames(RootKey::LocalMachine, "Software"),
              std::vector<std::string>({"MixedCase"}));

    for (const char* name : {"", "EditFlags", "Content Type"})
        ASSERT_TRUE(
            store_.setValue(RootKey::LocalMachine, "Software\\MixedCase", name, textValue(name)));
    // "EDITFLAGS" matches the existing "EditFlags", so this replaces it instead of adding a fourth
    // value.
    ASSERT_TRUE(store_.setValue(RootKey::LocalMachine, "Software\\MixedCase", "EDITFLAGS",
                                textValue("again")));
    // The order of the listing is the system's: the POSIX store keeps the
    // order of creation, Wine's registry sorts.
    auto names = store_.valueNames(RootKey::LocalMachine, "software\\mixedcase");
    // Sorting makes the comparison independent of each back end's listing order. The empty default
    // name sorts first.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, std::vector<std::string>({"", "Content Type", "EditFlags"}));
    // The replacement is visible under a third spelling, and the name kept is the first one,
    // "EditFlags".
    EXPECT_EQ(store_.value(RootKey::LocalMachine, "Software\\MixedCase", "editflags"),
              textValue("again"));
}

TEST_F(StoreContract, ClassesRootIsSoftwareClassesOfTheMachine) {
    ASSERT_TRUE(store_.createKey(RootKey::ClassesRoot, ".db"));
    ASSERT_TRUE(store_.setValue(RootKey::ClassesRoot, ".db", "", textValue("ORBISK_File")));
    // A value written through ClassesRoot is read through LocalMachine at Software\Classes, so
    // both roots are one tree.
    EXPECT_EQ(store_.value(RootKey::LocalMachine, "Software\\Classes\\.db", ""),
              textValue("ORBISK_File"));
    // An empty path addresses the root itself, so this lists its direct subkeys.
    EXPECT_EQ(store_.subkeyNames(RootKey::ClassesRoot, ""), std::vector<std::string>({".db"}));
}

TEST_F(StoreContract, DeletesAKeyWithAllItsSubkeysButNeverARoot) {
    ASSERT_TRUE(store_.createKey(RootKey::ClassesRoot, "Folder\\Shell\\Import in ORBISK\\Command"));
    ASSERT_TRUE(store_.createKey(RootKey::ClassesRoot, "Folder\\Shell\\Other"));
    // The path is given in lower case. The delete also removes the Command subkey below it.
    EXPECT_EQ(store_.deleteKey(RootKey::ClassesRoot, "folder\\shell\\import in orbisk"),
              DeleteOutcome::Deleted);
    EXPECT_FALSE(store_.keyExists(RootKey::ClassesRoot, "Folder\\Shell\\Import in ORBISK"));
    // The sibling under the same parent survives.
    EXPECT_TRUE(store_.keyExists(RootKey::ClassesRoot, "Folder\\Shell\\Other"));
    // Deleting again reports Absent rather than Deleted or Denied, so callers can tell the cases
    // apart.
    EXPECT_EQ(store_.deleteKey(RootKey::ClassesRoot, "Folder\\Shell\\Import in ORBISK"),
              DeleteOutcome::Absent);
    // An empty path names the root itself, which is refused. The next line shows nothing under it
    // was removed.
    EXPECT_EQ(store_.deleteKey(RootKey::ClassesRoot, ""), DeleteOutcome::Denied);
    EXPECT_TRUE(store_.keyExists(RootKey::ClassesRoot, "Folder"));
}

TEST_F(StoreContract, ValuesOfAMissingKeyAreRefused) {
    // setValue does not create the missing key as a side effect, as the next line confirms.
    EXPECT_FALSE(store_.setValue(RootKey::CurrentUser, "Software\\Missing", "x", textValue("y")));
    EXPECT_FALSE(store_.keyExists(RootKey::CurrentUser, "Software\\Missing"));
    // Listing a missing key gives empty results, the same as an existing key with no entries.
    EXPECT_TRUE(store_.valueNames(RootKey::CurrentUser, "Software\\Missing").empty());
    EXPECT_TRUE(store_.subkeyNames(RootKey::CurrentUser, "Software\\Missing").empty());
}

TEST_F(StoreContract, AReadOnlyRootRefusesEveryChangeAndStillReads) {
    // A back end that cannot make a root read-only returns a non-empty reason, and the test is
    // skipped with it. An empty string means supported.
    if (const std::string why = test::readOnlyStoreUnsupported(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(store_.createKey(RootKey::CurrentUser, "Software\\Nalvor"));
    ASSERT_TRUE(
        store_.setValue(RootKey::CurrentUser, "Software\\Nalvor", "Kept", textValue("yes")));
    // The key and value are written first, so the read checks below have something to find.
    ASSERT_TRUE(test::makeStoreReadOnly(store_, RootKey::CurrentUser));

    EXPECT_FALSE(store_.writable(RootKey::CurrentUser));
    EXPECT_FALSE(store_.mayChange(RootKey::CurrentUser, "Software\\Nalvor"));
    // mayChange is false even for a path whose lower keys do not exist yet.
    EXPECT_FALSE(store_.mayChange(RootKey::CurrentUser, "Software\\Nalvor\\Missing\\Below"));
    EXPECT_FALSE(store_.setValue(RootKey::CurrentUser, "Software\\Nalvor", "New", textValue("no")));
    EXPECT_FALSE(store_.createKey(RootKey::CurrentUser, "Software\\Nalvor\\Missing"));
    EXPECT_EQ(store_.value(RootKey::CurrentUser, "Software\\Nalvor", "Kept"), textValue("yes"));
    EXPECT_TRUE(store_.keyExists(RootKey::CurrentUser, "Software\\Nalvor"));
    // Only the root made read-only is affected; LocalMachine stays writable.
    EXPECT_TRUE(store_.writable(RootKey::LocalMachine));
    EXPECT_TRUE(store_.mayChange(RootKey::LocalMachine, "Software\\Nalvor\\Missing"));

    // Making the root writable again restores changes, so the read-only state is reversible.
    ASSERT_TRUE(test::makeStoreWritable(store_, RootKey::CurrentUser));
    EXPECT_TRUE(store_.mayChange(RootKey::CurrentUser, "Software\\Nalvor"));
    EXPECT_TRUE(store_.setValue(RootKey::CurrentUser, "Software\\Nalvor", "New", textValue("yes")));
}

}  // namespace
