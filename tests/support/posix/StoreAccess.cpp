#include "support/StoreAccess.h"

#include <sys/stat.h>

#include "support/BackEndFixtures.h"

namespace kestrune::test {

namespace {

bool hiveExists(const std::string& hive) {
    struct stat info {};
    return ::stat(hive.c_str(), &info) == 0;
}

}  // namespace

// On POSIX a hive is a file: no write bit, no writes (the store treats a file
// without any write bit as read-only for root too).
bool makeStoreReadOnly(platform::RegistryStore& store, platform::RootKey root) {
    const std::string hive = store.hiveFile(root);
    if (!hiveExists(hive))
        store.createKey(
            root == platform::RootKey::ClassesRoot ? platform::RootKey::LocalMachine : root,
            "Software");
    return ::chmod(hive.c_str(), 0444) == 0 && !store.writable(root);
}

bool makeStoreWritable(platform::RegistryStore& store, platform::RootKey root) {
    return ::chmod(store.hiveFile(root).c_str(), 0644) == 0 && store.writable(root);
}

std::string exportedRoot(platform::RegistryStore& store, platform::RootKey root) {
    return readWholeFile(store.hiveFile(root));
}

// A hive without any write bit is read-only for every user, root included.
std::string readOnlyStoreUnsupported() {
    return {};
}

std::string readOnlyKeysDeletable() {
    return {};
}

}  // namespace kestrune::test
