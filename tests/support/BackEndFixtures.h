#pragma once

// What the tests of the platform contract need from the machine, so that one
// set of test sources runs on every back end. Each back end implements these
// (support/posix/, support/win32/).

#include <memory>
#include <string>

#include "platform/Registry.h"
#include "support/TempTree.h"

namespace kestrune::test {

// A committed file below tests/fixtures ("pe/all-fields/orbisk.exe"), as a
// native path.
std::string fixtureFile(const std::string& relative);

// A registry store that touches nothing but its own place: on POSIX a folder
// of its own, on Windows a key below HKEY_CURRENT_USER\Software\KestruneTests;
// removed with the object.
class IsolatedStore {
  public:
    IsolatedStore();
    ~IsolatedStore();
    IsolatedStore(const IsolatedStore&) = delete;
    IsolatedStore& operator=(const IsolatedStore&) = delete;

    platform::RegistryStore& store() { return *store_; }
    const std::string& location() const { return location_; }

  private:
    TempTree folder_;
    std::string location_;
    std::unique_ptr<platform::RegistryStore> store_;
};

// Creates a folder that the system counts as hidden (on POSIX the name gets a
// leading "."); its path, ending with the separator.
std::string makeHiddenFolder(const TempTree& parent, const std::string& name);
// The same for a file with these bytes; its path.
std::string makeHiddenFile(const TempTree& parent, const std::string& name,
                           const std::string& bytes);

// Takes the user's right to change the file; true when that holds.
bool makeReadOnly(const std::string& path);

// While it lives, the current folder is the root of a drive that holds
// nothing of the test's, as small as the system allows, so that a search of
// "the current drive" (an empty search folder) ends soon: on POSIX a folder
// of /dev/shm, on Windows the test's own drive. The previous current folder
// comes back at the end.
class SmallCurrentDrive {
  public:
    SmallCurrentDrive();
    ~SmallCurrentDrive();
    SmallCurrentDrive(const SmallCurrentDrive&) = delete;
    SmallCurrentDrive& operator=(const SmallCurrentDrive&) = delete;

    // Why there is none; empty when there is.
    const std::string& unavailable() const { return unavailable_; }

  private:
    std::string previous_;
    std::string made_;
    std::string unavailable_;
};

// Whether the system's link object records the target's letter case on disk
// and its size, as Windows does; Wine's does not (on POSIX our own writer
// does).
bool linkObjectRecordsTargetFacts();

// Sets up the test program's process before Qt starts: on Windows the
// fonts the offscreen platform draws with. Called first.
void prepareTestProcess();

// Gives every test of the program its own copy of what the system shares
// between programs: on Windows the registry's roots, the temp folder and the
// current drive (support/win32/TestSandbox.h). On POSIX the fixtures bring
// their own store and folders already. Called once, before the tests run.
void isolateEachTest();

}  // namespace kestrune::test
