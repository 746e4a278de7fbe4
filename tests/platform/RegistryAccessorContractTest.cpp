// The registry accessor the commands use, on every back end's store.

#include <gtest/gtest.h>

#include <algorithm>

#include "platform/Errors.h"
#include "platform/Registry.h"
#include "support/BackEndFixtures.h"
#include "support/StoreAccess.h"

using namespace kestrune;
using namespace kestrune::test;
using platform::DeleteOutcome;
using platform::Registry;
using platform::RootKey;

namespace {

// Runs call and returns the message of any platform::Error it throws, or "no error" when it
// returns normally. Other exceptions pass through.
template <typename Call>
std::string errorOf(Call call) {
    try {
        call();
    } catch (const platform::Error& error) {
        return error.what();
    }
    return "no error";
}

class RegistryAccessorTest : public ::testing::Test {
  protected:
    // Declared first, so the isolated store exists before store_ binds to it and registry_ is
    // built on store_.
    IsolatedStore isolated_;
    platform::RegistryStore& store_ = isolated_.store();
    Registry registry_{store_};
};

TEST_F(RegistryAccessorTest, PathsAreRelativeToTheOpenKeyUnlessTheyStartWithABackslash) {
    registry_.setRootKey(RootKey::LocalMachine);
    ASSERT_TRUE(registry_.openKey("Software", true));
    ASSERT_TRUE(registry_.openKey("Nalvor", true));
    EXPECT_EQ(registry_.currentPath(), "Software\\Nalvor");
    // An empty path opens the open key itself. A path with a leading backslash starts from the
    // root, and its trailing backslash is dropped, giving "Other".
    ASSERT_TRUE(registry_.openKey("", false));  // the open key itself
    EXPECT_EQ(registry_.currentPath(), "Software\\Nalvor");
    ASSERT_TRUE(registry_.openKey("\\Other\\", true));
    EXPECT_EQ(registry_.currentPath(), "Other");

    registry_.closeKey();
    EXPECT_FALSE(registry_.hasCurrentKey());
    EXPECT_FALSE(registry_.openKey("Nalvor", false));  // below the root now
    ASSERT_TRUE(registry_.openKey("", false));         // the root itself
    EXPECT_EQ(registry_.currentPath(), "");
    // Names match without regard to case, while the stored path keeps the case the key was created
    // with.
    EXPECT_TRUE(registry_.openKey("SOFTWARE\\NALVOR", false));
    EXPECT_TRUE(store_.keyExists(RootKey::LocalMachine, "Software\\Nalvor"));
}

TEST_F(RegistryAccessorTest, WritesReadsAndListsValuesOfTheOpenKey) {
    registry_.setRootKey(RootKey::ClassesRoot);
    // Writes under the classes root land in Software\Classes under the local machine root, as the
    // store check below shows.
    ASSERT_TRUE(registry_.openKey(".db", true));
    registry_.writeString("", "ORBISK_File");
    registry_.writeBinary("EditFlags", {1, 0, 0, 0});
    registry_.writeString("Content Type", "application/x-orbisk");

    // The listing's order is the system's (posix/RegistryValueOrderTest.cpp
    // holds the POSIX store to the order of creation; Wine's registry sorts).
    auto names = registry_.getValueNames();
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, std::vector<std::string>({"", "Content Type", "EditFlags"}));
    EXPECT_EQ(registry_.readString(""), "ORBISK_File");
    // Value names match without regard to case, and a missing value reads as an empty string
    // rather than throwing.
    EXPECT_EQ(registry_.readString("content type"), "application/x-orbisk");
    EXPECT_EQ(registry_.readString("Missing"), "");
    EXPECT_TRUE(registry_.valueExists("EDITFLAGS"));
    EXPECT_FALSE(registry_.valueExists("Missing"));
    const auto stored = store_.value(RootKey::LocalMachine, "Software\\Classes\\.db", "");
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->type, platform::ValueType::String);
    EXPECT_EQ(stored->text, "ORBISK_File");
    // Reading a binary value as a string throws, and the message names the value.
    EXPECT_EQ(errorOf([&] { registry_.readString("EditFlags"); }),
              "Invalid data type for 'EditFlags'");
}

TEST_F(RegistryAccessorTest, WritesFailWithoutAnOpenKey) {
    registry_.setRootKey(RootKey::CurrentUser);
    // With a root set but no key opened, both kinds of write throw, while reads give an empty
    // string and an empty name list.
    EXPECT_EQ(errorOf([&] { registry_.writeString("Location", "x"); }),
              "Failed to set data for 'Location'");
    EXPECT_EQ(errorOf([&] { registry_.writeBinary("Flags", {1}); }),
              "Failed to set data for 'Flags'");
    EXPECT_EQ(registry_.readString("Location"), "");
    EXPECT_TRUE(registry_.getValueNames().empty());
}

TEST_F(RegistryAccessorTest, WritesFailWhenTheKeyWentAwayOrTheHiveTurnedReadOnly) {
    registry_.setRootKey(RootKey::CurrentUser);
    ASSERT_TRUE(registry_.openKey("Software\\Orbisk", true));
    // A second store over the same location deletes Software with everything below it, so the
    // accessor's open key no longer exists when it writes.
    platform::RegistryStore other(isolated_.location());
    ASSERT_EQ(other.deleteKey(RootKey::CurrentUser, "Software"), DeleteOutcome::Deleted);
    EXPECT_EQ(errorOf([&] { registry_.writeString("Gone", "x"); }),
              "Failed to set data for 'Gone'");
}

// A key the user may only read opens and reads; a write names the key and
// what it needs, and is never made to another key.
TEST_F(RegistryAccessorTest, AKeyTheUserMayOnlyReadOpensAndRefusesWritesNamingIt) {
    registry_.setRootKey(RootKey::CurrentUser);
    ASSERT_TRUE(registry_.openKey("Software\\Orbisk", true));
    registry_.writeString("Kept", "yes");
    // The skip comes after the write, so the value read back later exists. A store that cannot be
    // made read-only ends the test here.
    if (const std::string why = readOnlyStoreUnsupported(); !why.empty()) GTEST_SKIP() << why;
    ASSERT_TRUE(makeStoreReadOnly(store_, RootKey::CurrentUser));
    const std::string denied =
        "Kestrune may not change HKEY_CURRENT_USER\\Software\\Orbisk: this needs administrator "
        "rights.";
    // Tells an AccessDenied apart from any other exception, so a refusal of another kind fails the
    // check with its own message.
    const auto deniedError = [](const auto& call) {
        try {
            call();
        } catch (const platform::AccessDenied& error) {
            return std::string(error.what());
        } catch (const std::exception& error) {
            return "not AccessDenied: " + std::string(error.what());
        }
        return std::string("no error");
    };
    // Only the start of the message is compared, so it may carry more after that sentence.
    EXPECT_EQ(deniedError([&] {
                  registry_.writeBinary("Blob", {1, 2});
              }).substr(0, denied.size()),
              denied);
    EXPECT_EQ(deniedError([&] { registry_.writeString("Text", "x"); }).substr(0, denied.size()),
              denied);

    registry_.closeKey();
    ASSERT_TRUE(registry_.openKey("Software\\Orbisk", false));
    EXPECT_EQ(registry_.readString("Kept"), "yes");
    // A key that may not be created: the write meant for it is refused, and
    // the key open before it keeps what it had.
    EXPECT_FALSE(registry_.openKey("New", true));
    // deniedKey holds the full path of the key that could not be created. That path, not
    // Software\Orbisk, is what the next refusal names.
    EXPECT_EQ(registry_.deniedKey(), "Software\\Orbisk\\New");
    const std::string deniedNew =
        "Kestrune may not change HKEY_CURRENT_USER\\Software\\Orbisk\\New: this needs "
        "administrator rights.";
    EXPECT_EQ(deniedError([&] { registry_.writeString("Kept", "no"); }).substr(0, deniedNew.size()),
              deniedNew);
    EXPECT_EQ(store_.value(RootKey::CurrentUser, "Software\\Orbisk", "Kept")->text, "yes");
    EXPECT_FALSE(store_.keyExists(RootKey::CurrentUser, "Software\\Orbisk\\New"));
}

TEST_F(RegistryAccessorTest, DeletesKeysRelativeToTheOpenKey) {
    registry_.setRootKey(RootKey::CurrentUser);
    ASSERT_TRUE(registry_.openKey("Software\\Nalvor\\Orbisk\\Settings", true));
    ASSERT_TRUE(registry_.openKey("\\Software\\Nalvor", false));
    // The second delete finds nothing and reports Absent rather than failing.
    EXPECT_EQ(registry_.deleteKey("Orbisk"), DeleteOutcome::Deleted);
    EXPECT_EQ(registry_.deleteKey("Orbisk"), DeleteOutcome::Absent);
    EXPECT_EQ(registry_.deleteKey("\\Software\\Nalvor"), DeleteOutcome::Deleted);
    // A lone backslash names the root itself, and deleting it is refused. Software survives, while
    // Nalvor below it is gone.
    EXPECT_EQ(registry_.deleteKey("\\"), DeleteOutcome::Denied);
    EXPECT_TRUE(store_.keyExists(RootKey::CurrentUser, "Software"));
    EXPECT_FALSE(store_.keyExists(RootKey::CurrentUser, "Software\\Nalvor"));
}

}  // namespace
