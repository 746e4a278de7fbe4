/*
 * Gives the POSIX versions of the back-end fixtures. A temporary tree under TMPDIR or /tmp is made
 * writable again and removed when it ends, and an isolated registry store lives in such a tree.
 * There are dot-named hidden files and folders, a helper that clears write bits, and a current
 * directory moved onto /dev/shm. Where a fixture cannot be had, it records why in unavailable_
 * instead of failing.
 */
#include "support/BackEndFixtures.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/Paths.h"

namespace kestrune::test {

TempTree::TempTree() {
    // Trailing slashes are trimmed, so TMPDIR=/var/tmp/ gives /var/tmp/kestrune-test-XXXXXX. A
    // TMPDIR of "/" keeps its one slash, and an unset or empty one falls back to /tmp.
    std::string base = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "";
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    std::string pattern = (base.empty() ? "/tmp" : base) + "/kestrune-test-XXXXXX";
    // If mkdtemp fails, root_ stays empty and the destructor does nothing.
    if (::mkdtemp(pattern.data())) root_ = pattern + "/";
}

TempTree::~TempTree() {
    if (root_.empty()) return;
    // Each error goes into this code and is ignored, so teardown never throws from a destructor.
    std::error_code ignored;
    // Give back write rights a test took, so that everything can go.
    for (auto it = std::filesystem::recursive_directory_iterator(root_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
        // chmod follows links: a test's link to "/" must not change the root.
        if (it->is_symlink(ignored)) continue;
        ::chmod(it->path().c_str(), it->is_directory(ignored) ? 0700 : 0600);
    }
    ::chmod(root_.c_str(), 0700);
    std::filesystem::remove_all(root_, ignored);
}

// store_ is built from location_, which is built from folder_'s root; members initialize in
// declaration order, so that order must hold.
IsolatedStore::IsolatedStore()
    : location_(folder_.root() + "store"),
      store_(std::make_unique<platform::RegistryStore>(location_)) {}

IsolatedStore::~IsolatedStore() = default;

std::string makeHiddenFolder(const TempTree& parent, const std::string& name) {
    return parent.makeFolder("." + name);
}

std::string makeHiddenFile(const TempTree& parent, const std::string& name,
                           const std::string& bytes) {
    return parent.writeFile("." + name, bytes);
}

bool makeReadOnly(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
    // Only the write bits of owner, group and others are cleared, so 0755 becomes 0555.
    return ::chmod(path.c_str(), info.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

SmallCurrentDrive::SmallCurrentDrive() {
    char here[4096];
    if (::getcwd(here, sizeof here)) previous_ = here;
    std::string pattern = "/dev/shm/kestrune-drive-XXXXXX";
    // If /dev/shm is missing or cannot be entered, unavailable_ says why and made_ stays empty, so
    // nothing is removed later.
    if (!::mkdtemp(pattern.data()) || ::chdir(pattern.c_str()) != 0) {
        unavailable_ = "needs /dev/shm for a small current drive";
        return;
    }
    made_ = pattern;
    // The fixture counts only when the current drive root is /dev/shm/ itself; otherwise it is
    // marked unavailable, but made_ is set, so the folder is still removed.
    if (platform::currentDriveRoot() != "/dev/shm/")
        unavailable_ = "/dev/shm is not a file system of its own";
}

SmallCurrentDrive::~SmallCurrentDrive() {
    // If returning to the earlier directory fails, the made folder is left in place.
    if (!previous_.empty() && ::chdir(previous_.c_str()) != 0) return;
    if (!made_.empty()) ::rmdir(made_.c_str());
}

bool linkObjectRecordsTargetFacts() {
    return true;
}

// Qt finds the system's fonts through fontconfig.
void prepareTestProcess() {}

void isolateEachTest() {}

}  // namespace kestrune::test
