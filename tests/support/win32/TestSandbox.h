#pragma once

// Gives each test a Windows of its own where the system has shared state:
// HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER and HKEY_CLASSES_ROOT mapped onto
// keys below one key of the test's own, a temp folder of its own (TMP and
// TEMP), and as the current folder the root of a drive of its own, so that
// a search from "the current drive" walks nothing but that empty drive.
// Everything goes when the test ends. Installed for every test program by
// isolateEachTest() (BackEndFixtures.h).

#include <windows.h>

#include <string>

namespace kestrune::test {

class TestSandbox {
  public:
    TestSandbox();
    ~TestSandbox();
    TestSandbox(const TestSandbox&) = delete;
    TestSandbox& operator=(const TestSandbox&) = delete;

    // Whether a test is running in one now.
    static bool active();
    // The running test's key, as other programs name it
    // ("HKEY_CURRENT_USER\Software\KestruneTests\..."): a program the test
    // starts sees the machine's real roots, so it works below this key.
    static std::string registryKey();
    // The root of the running test's own drive ("K:\").
    static std::string driveRoot();

  private:
    std::wstring keyPath_;  // below the real HKEY_CURRENT_USER
    std::wstring tempFolder_;
    std::wstring previousTemp_;
    std::wstring previousTmp_;
    std::wstring previousFolder_;
};

}  // namespace kestrune::test
