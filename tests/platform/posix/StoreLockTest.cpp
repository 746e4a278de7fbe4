// Another program holds a store file's lock for longer than a change may
// wait: every change gives up after its bound, says that the store is in
// use, naming the file, and writes nothing; reads go on meanwhile.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "platform/Errors.h"
#include "platform/Registry.h"
#include "support/BackEndFixtures.h"
#include "support/posix/OtherProgramLock.h"

using namespace kestrune;
using namespace kestrune::test;
using platform::RootKey;

namespace {

class CountingListener : public platform::StoreWaitListener {
  public:
    void waiting() override { ++waits; }
    void waitEnded() override { ++ends; }
    int waits = 0;
    int ends = 0;
};

platform::RegValue text(const std::string& data) {
    platform::RegValue value;
    value.text = data;
    return value;
}

}  // namespace

TEST(StoreLock, AChangeWhileAnotherProgramHoldsTheStoreGivesUpAndWritesNothing) {
    IsolatedStore isolated;
    platform::RegistryStore& store = isolated.store();
    ASSERT_TRUE(store.createKey(RootKey::LocalMachine, "Software\\Nalvor\\ORBISK"));
    ASSERT_TRUE(store.setValue(RootKey::LocalMachine, "Software\\Nalvor", "Location",
                               text("/home/ana/Suite/")));
    const std::string hive = store.hiveFile(RootKey::LocalMachine);
    const std::string before = readWholeFile(hive);
    ASSERT_FALSE(before.empty());

    CountingListener listener;
    store.setWaitListener(&listener);
    store.setWaitLimit(std::chrono::milliseconds(300));
    OtherProgramLock other(hive + ".lock");
    ASSERT_TRUE(other.holding());

    struct Case {
        const char* name;
        std::function<bool()> change;
    };
    const Case cases[] = {
        {"create a key", [&] { return store.createKey(RootKey::LocalMachine, "Software\\New"); }},
        {"set a value",
         [&] {
             return store.setValue(RootKey::LocalMachine, "Software\\Nalvor", "Location",
                                   text("/elsewhere/"));
         }},
        {"delete a value",
         [&] { return store.deleteValue(RootKey::LocalMachine, "Software\\Nalvor", "Location"); }},
        {"delete a key",
         [&] {
             return store.deleteKey(RootKey::LocalMachine, "Software\\Nalvor\\ORBISK") ==
                    platform::DeleteOutcome::Deleted;
         }},
        {"write a class key",
         [&] { return store.createKey(RootKey::ClassesRoot, "ORBISK_File\\DefaultIcon"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        listener = CountingListener();
        EXPECT_FALSE(c.change());
        // It gave up while the other program still held the store.
        EXPECT_TRUE(other.holding());
        EXPECT_NE(store.lastRefusal().find(hive + " is in use by another program"),
                  std::string::npos)
            << store.lastRefusal();
        EXPECT_NE(store.lastRefusal().find("nothing was changed"), std::string::npos);
        EXPECT_GT(listener.waits, 0);
        EXPECT_EQ(listener.ends, 1);
        EXPECT_EQ(readWholeFile(hive), before);
    }

    // Reads need no lock.
    EXPECT_EQ(store.value(RootKey::LocalMachine, "Software\\Nalvor", "Location")->text,
              "/home/ana/Suite/");

    // The accessor's error names the value, then why.
    platform::Registry registry(store);
    registry.setRootKey(RootKey::LocalMachine);
    ASSERT_TRUE(registry.openKey("Software\\Nalvor", false));
    try {
        registry.writeString("Location", "/elsewhere/");
        ADD_FAILURE() << "the write went through";
    } catch (const platform::Error& error) {
        EXPECT_EQ(std::string(error.what())
                      .rfind("Failed to set data for 'Location'\n" + hive +
                                 " is in use by another program",
                             0),
                  0u)
            << error.what();
    }
    registry.closeKey();
    EXPECT_FALSE(registry.openKey("Software\\Other", true));
    EXPECT_NE(registry.refusal().find("in use by another program"), std::string::npos);
    EXPECT_EQ(registry.deleteKey("Software\\Nalvor\\ORBISK"), platform::DeleteOutcome::Denied);
    EXPECT_NE(registry.refusal().find("in use by another program"), std::string::npos);
    EXPECT_EQ(readWholeFile(hive), before);

    // Once the other program is done, the same change goes through.
    other.release();
    listener = CountingListener();
    EXPECT_TRUE(
        store.setValue(RootKey::LocalMachine, "Software\\Nalvor", "Location", text("/elsewhere/")));
    EXPECT_EQ(store.lastRefusal(), "");
    EXPECT_EQ(listener.waits, 0);
    EXPECT_EQ(listener.ends, 0);
    store.setWaitListener(nullptr);
}

// The user's part of the store has a lock of its own: a program that holds
// the machine's part leaves it free.
TEST(StoreLock, EachStoreFileHasItsOwnLock) {
    IsolatedStore isolated;
    platform::RegistryStore& store = isolated.store();
    ASSERT_TRUE(store.createKey(RootKey::LocalMachine, "Software"));
    store.setWaitLimit(std::chrono::milliseconds(300));
    OtherProgramLock other(store.hiveFile(RootKey::LocalMachine) + ".lock");
    ASSERT_TRUE(other.holding());
    EXPECT_TRUE(store.createKey(RootKey::CurrentUser, "Software\\Sleevit"));
    EXPECT_FALSE(store.createKey(RootKey::LocalMachine, "Software\\Sleevit"));
    EXPECT_TRUE(other.holding());
}
