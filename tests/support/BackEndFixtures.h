#pragma once

// What the tests of the platform contract need from the machine, without Qt,
// so that one set of test sources runs on every back end. Each back end
// implements these (support/posix/, support/win32/).

#include <memory>
#include <string>

#include "platform/Registry.h"

namespace kestrune::test {

// A new empty folder for one test, removed with everything in it.
class TempFolder {
  public:
    TempFolder();
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    // Ends with the native separator.
    const std::string& path() const { return path_; }
    // Writes a file below the folder; its path.
    std::string file(const std::string& relative, const std::string& bytes = {}) const;
    // Creates a folder below the folder; its path, ending with the separator.
    std::string folder(const std::string& relative) const;

  private:
    std::string path_;
};

// A committed file below tests/fixtures ("pe/all-fields/orbisk.exe"), as a
// native path.
std::string fixtureFile(const std::string& relative);

// The whole file; empty when it cannot be read.
std::string readWholeFile(const std::string& path);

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
    TempFolder folder_;
    std::string location_;
    std::unique_ptr<platform::RegistryStore> store_;
};

// Creates a folder that the system counts as hidden (on POSIX the name gets a
// leading "."); its path, ending with the separator.
std::string makeHiddenFolder(const TempFolder& parent, const std::string& name);
// The same for a file with these bytes; its path.
std::string makeHiddenFile(const TempFolder& parent, const std::string& name,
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
