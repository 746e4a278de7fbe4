#include "support/BackEndFixtures.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/Paths.h"

namespace kestrune::test {

TempFolder::TempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/kestrune-test-XXXXXX";
    if (::mkdtemp(pattern.data())) path_ = pattern + "/";
}

TempFolder::~TempFolder() {
    if (path_.empty()) return;
    std::error_code ignored;
    // Give back write rights a test took, so that everything can go.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
        ::chmod(it->path().c_str(), it->is_directory(ignored) ? 0700 : 0600);
    ::chmod(path_.c_str(), 0700);
    std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::file(const std::string& relative, const std::string& bytes) const {
    const std::string path = path_ + relative;
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    return path;
}

std::string TempFolder::folder(const std::string& relative) const {
    std::error_code ignored;
    std::filesystem::create_directories(path_ + relative, ignored);
    return path_ + relative + "/";
}

std::string fixtureFile(const std::string& relative) {
    return KESTRUNE_SOURCE_DIR "/tests/fixtures/" + relative;
}

std::string readWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

IsolatedStore::IsolatedStore()
    : location_(folder_.path() + "store"),
      store_(std::make_unique<platform::RegistryStore>(location_)) {}

IsolatedStore::~IsolatedStore() = default;

std::string makeHiddenFolder(const TempFolder& parent, const std::string& name) {
    return parent.folder("." + name);
}

std::string makeHiddenFile(const TempFolder& parent, const std::string& name,
                           const std::string& bytes) {
    return parent.file("." + name, bytes);
}

bool makeReadOnly(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return false;
    return ::chmod(path.c_str(), info.st_mode & ~(S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

SmallCurrentDrive::SmallCurrentDrive() {
    char here[4096];
    if (::getcwd(here, sizeof here)) previous_ = here;
    std::string pattern = "/dev/shm/kestrune-drive-XXXXXX";
    if (!::mkdtemp(pattern.data()) || ::chdir(pattern.c_str()) != 0) {
        unavailable_ = "needs /dev/shm for a small current drive";
        return;
    }
    made_ = pattern;
    if (platform::currentDriveRoot() != "/dev/shm/")
        unavailable_ = "/dev/shm is not a file system of its own";
}

SmallCurrentDrive::~SmallCurrentDrive() {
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
