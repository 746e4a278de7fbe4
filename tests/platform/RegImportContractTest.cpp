// A .reg file applied to the store as regedit imports it, on every back end:
// what a mend's backup relies on to put values back.

#include <gtest/gtest.h>

#include "platform/RegImport.h"
#include "support/BackEndFixtures.h"
#include "support/RegValues.h"
#include "support/StoreAccess.h"

using namespace kestrune;
using platform::RootKey;
using platform::reg::RegTextWriter;
using test::binaryValue;
using test::dwordValue;
using test::otherValue;
using test::textValue;

namespace {

class RegImport : public ::testing::Test {
  protected:
    std::optional<platform::RegValue> value(RootKey root, const std::string& key,
                                            const std::string& name = "") {
        return store_.value(root, key, name);
    }
    platform::ImportResult import(const std::string& text) {
        return platform::importRegText(store_, text);
    }

    test::IsolatedStore isolated_;
    platform::RegistryStore& store_ = isolated_.store();
};

// What a writer writes, the store takes back exactly: every type, the
// deletion of a key with its subkeys and of a value, default ones included.
TEST_F(RegImport, WhatTheWriterWritesComesBackExactly) {
    ASSERT_TRUE(store_.createKey(RootKey::CurrentUser, "Software\\Gone\\Below"));
    ASSERT_TRUE(store_.createKey(RootKey::LocalMachine, "Software\\Kept"));
    ASSERT_TRUE(store_.setValue(RootKey::LocalMachine, "Software\\Kept", "", textValue("x")));
    ASSERT_TRUE(store_.setValue(RootKey::LocalMachine, "Software\\Kept", "Old", dwordValue(1)));

    RegTextWriter writer;
    writer.deleteKey("HKEY_CURRENT_USER\\Software\\Gone");
    writer.openKey("HKEY_LOCAL_MACHINE\\Software\\Kept");
    writer.deleteValue("");
    writer.deleteValue("Old");
    writer.setValue("Text", textValue("C:\\Suite\\orbisk.exe \"%1\"\nsecond line"));
    writer.setValue("Bytes", binaryValue(std::vector<std::uint8_t>(100, 0xAB)));
    writer.setValue("Number", dwordValue(0xDEADBEEF));
    writer.setValue("Expand", otherValue(2, {'%', 0, 'x', 0, '%', 0, 0, 0}));
    writer.openKey("HKEY_CLASSES_ROOT\\.db");
    writer.setValue("", textValue("ORBISK_File"));
    const platform::ImportResult result = import(writer.bytes());
    ASSERT_TRUE(result.done) << result.problem;

    EXPECT_FALSE(store_.keyExists(RootKey::CurrentUser, "Software\\Gone"));
    EXPECT_TRUE(store_.keyExists(RootKey::CurrentUser, "Software"));
    EXPECT_EQ(value(RootKey::LocalMachine, "Software\\Kept"), std::nullopt);
    EXPECT_EQ(value(RootKey::LocalMachine, "Software\\Kept", "Old"), std::nullopt);
    EXPECT_EQ(value(RootKey::LocalMachine, "Software\\Kept", "Text"),
              textValue("C:\\Suite\\orbisk.exe \"%1\"\nsecond line"));
    EXPECT_EQ(value(RootKey::LocalMachine, "Software\\Kept", "Bytes"),
              binaryValue(std::vector<std::uint8_t>(100, 0xAB)));
    EXPECT_EQ(value(RootKey::LocalMachine, "Software\\Kept", "Number"), dwordValue(0xDEADBEEF));
    EXPECT_EQ(value(RootKey::LocalMachine, "Software\\Kept", "Expand"),
              otherValue(2, {'%', 0, 'x', 0, '%', 0, 0, 0}));
    EXPECT_EQ(value(RootKey::ClassesRoot, ".db"), textValue("ORBISK_File"));
}

// A key read from the store and written as a tree is the same key again.
TEST_F(RegImport, AKeyCopiedFromTheStoreIsPutBackWhole) {
    const std::string key = "Software\\Classes\\ORBISK_File";
    ASSERT_TRUE(store_.createKey(RootKey::LocalMachine, key + "\\Shell\\Open\\Command"));
    ASSERT_TRUE(store_.setValue(RootKey::LocalMachine, key, "", textValue("Orbisk File")));
    ASSERT_TRUE(store_.setValue(RootKey::LocalMachine, key + "\\Shell\\Open\\Command", "",
                                textValue("\"C:\\Suite\\orbisk.exe\" \"%1\"")));
    const auto copy = platform::copyStoreKey(store_, RootKey::LocalMachine, key);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(platform::copyStoreKey(store_, RootKey::LocalMachine, "Software\\Missing"), nullptr);

    RegTextWriter writer;
    writer.deleteKey("HKEY_LOCAL_MACHINE\\" + key);
    writer.tree("HKEY_LOCAL_MACHINE\\" + key, *copy);
    ASSERT_TRUE(store_.deleteKey(RootKey::LocalMachine, key) == platform::DeleteOutcome::Deleted);
    ASSERT_TRUE(store_.createKey(RootKey::LocalMachine, key + "\\Extra"));
    ASSERT_TRUE(import(writer.bytes()).done);
    EXPECT_FALSE(store_.keyExists(RootKey::LocalMachine, key + "\\Extra"));
    EXPECT_EQ(value(RootKey::LocalMachine, key), textValue("Orbisk File"));
    EXPECT_EQ(value(RootKey::LocalMachine, key + "\\Shell\\Open\\Command"),
              textValue("\"C:\\Suite\\orbisk.exe\" \"%1\""));
}

// A text that does not parse, or names a root the store does not keep,
// changes nothing at all: the whole text is read before the first change.
TEST_F(RegImport, ABadTextChangesNothing) {
    const struct {
        const char* text;
        const char* problem;
    } cases[] = {
        {"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\A]\r\n"
         "\"x\"=\"1\"\r\n[HKEY_USERS\\S-1]\r\n",
         "5: unknown root key 'HKEY_USERS'"},
        {"Windows Registry Editor Version 5.00\r\n\r\n[HKEY_CURRENT_USER\\Software\\A]\r\n"
         "\"x\"=nonsense\r\n",
         "4: unrecognised value data"},
        {"REGEDIT4\r\n", "1: expected"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const platform::ImportResult result = import(c.text);
        EXPECT_FALSE(result.done);
        EXPECT_EQ(result.problem.rfind(c.problem, 0), 0u) << result.problem;
        EXPECT_FALSE(store_.keyExists(RootKey::CurrentUser, "Software\\A"));
    }
}

// A root the user may not change is refused by name, never taken for done.
TEST_F(RegImport, ARefusedChangeIsNamed) {
    if (const std::string why = test::readOnlyStoreUnsupported(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(test::makeStoreReadOnly(store_, RootKey::LocalMachine));
    RegTextWriter writer;
    writer.openKey("HKEY_LOCAL_MACHINE\\Software\\Nalvor");
    writer.setValue("Location", textValue("C:\\Suite\\"));
    const platform::ImportResult result = import(writer.bytes());
    test::makeStoreWritable(store_, RootKey::LocalMachine);
    EXPECT_FALSE(result.done);
    EXPECT_NE(result.problem.find("HKEY_LOCAL_MACHINE\\Software\\Nalvor"), std::string::npos)
        << result.problem;
}

}  // namespace
