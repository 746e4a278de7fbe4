/*
 * Installs a gtest listener that builds a TestSandbox as each test starts and destroys it as the
 * test ends. The sandbox maps the three predefined registry roots onto keys below its own key,
 * points TEMP and TMP at a folder of its own and makes the root of a shared drive the current
 * folder; its destructor undoes these and deletes the key and the folder. The drive is made once,
 * by the first sandbox, is emptied after each test and goes when the test program ends. The
 * running pointer names the live sandbox for the static queries.
 */
#include "support/win32/TestSandbox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "platform/win32/WinText.h"
#include "support/BackEndFixtures.h"
#include "support/win32/KeyRights.h"
#include "support/win32/WindowsHost.h"

namespace kestrune::test {

namespace {

using platform::win32::narrow;
using platform::win32::wide;

constexpr wchar_t kTestsKey[] = L"Software\\KestruneTests";

// Empty when the variable is unset (length 0) or too long for the buffer, where the call gives the
// size it needs, for example 40000; the destructor takes empty as unset.
std::wstring environmentValue(const wchar_t* name) {
    wchar_t buffer[32768];
    const DWORD length = ::GetEnvironmentVariableW(name, buffer, 32768);
    return std::wstring(buffer, length < 32768 ? length : 0);
}

std::wstring currentFolder() {
    wchar_t buffer[32768];
    return std::wstring(buffer, ::GetCurrentDirectoryW(32768, buffer));
}

std::wstring systemTempFolder() {
    wchar_t buffer[MAX_PATH + 1];
    return std::wstring(buffer, ::GetTempPathW(MAX_PATH + 1, buffer));
}

// Removes what is inside `folder` (or the folder too), read-only files
// included.
void removeContents(const std::wstring& folder, bool folderToo) {
    std::error_code ignored;
    for (auto it = std::filesystem::recursive_directory_iterator(folder, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
        ::SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
    if (folderToo) {
        std::filesystem::remove_all(folder, ignored);
        return;
    }
    // Only the entries go, so the folder a drive letter maps onto stays in place.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ignored))
        std::filesystem::remove_all(entry.path(), ignored);
}

// A drive letter of the test program's own over an empty folder, made when
// the first test starts and emptied after each test.
class OwnDrive {
  public:
    OwnDrive() : folder_(systemTempFolder() + L"kestrune-drive-" + processId()) {
        ::CreateDirectoryW(folder_.c_str(), nullptr);
        // Tries Y down to D and stops at the first letter defined; bit 0 of GetLogicalDrives is A,
        // so Y tests bit 24.
        for (wchar_t letter = L'Y'; letter >= L'D' && !letter_; --letter) {
            if (::GetLogicalDrives() & (1u << (letter - L'A'))) continue;
            if (underWine() ? defineOnHost(letter) : defineOnWindows(letter)) letter_ = letter;
        }
    }
    ~OwnDrive() {
        if (letter_) {
            if (underWine()) {
                int exitCode = 0;
                runOnHost("rm -f " + shellQuoted(hostLink(letter_)), exitCode);
            } else {
                ::DefineDosDeviceW(DDD_REMOVE_DEFINITION | DDD_EXACT_MATCH_ON_REMOVE,
                                   deviceName(letter_).c_str(), folder_.c_str());
            }
        }
        removeContents(folder_, true);
    }

    // "Y:\" when a letter was had, or else the folder itself.
    std::wstring root() const { return letter_ ? std::wstring{letter_, L':', L'\\'} : folder_; }
    void empty() const { removeContents(folder_, false); }

  private:
    static std::wstring processId() { return std::to_wstring(::GetCurrentProcessId()); }
    static std::wstring deviceName(wchar_t letter) { return {letter, L':'}; }

    bool defineOnWindows(wchar_t letter) const {
        return ::DefineDosDeviceW(0, deviceName(letter).c_str(), folder_.c_str());
    }

    // Wine keeps a name made by DefineDosDevice but does not open files
    // through it: its drives are the links in the prefix's dosdevices
    // folder, which the host makes here ("ln -sn" refuses a letter that
    // another program took meanwhile; without -n it would put the link into
    // that program's folder and succeed).
    static std::string hostLink(wchar_t letter) {
        // Drops the last three characters "c:/" and adds the letter in lower case with a colon: Y
        // gives ".../dosdevices/y:".
        std::string driveC = unixPath("C:\\");  // ".../dosdevices/c:/"
        return driveC.substr(0, driveC.size() - 3) + char(letter - L'A' + 'a') + ":";
    }
    bool defineOnHost(wchar_t letter) const {
        int exitCode = -1;
        runOnHost("ln -sn " + shellQuoted(unixPath(narrow(folder_))) + " " +
                      shellQuoted(hostLink(letter)),
                  exitCode);
        // Stays -1 when the shell could not be started; only an exit code of 0 from ln counts as
        // success.
        return exitCode == 0;
    }

    std::wstring folder_;
    wchar_t letter_ = 0;
};

std::optional<OwnDrive> ownDrive;
const TestSandbox* running = nullptr;

// Creates the key below HKEY_CURRENT_USER and maps root onto it for this process only; if the key
// cannot be made, the root is left as it is.
void overrideRoot(HKEY root, const std::wstring& path) {
    HKEY key = nullptr;
    if (::RegCreateKeyExW(HKEY_CURRENT_USER, path.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                          &key, nullptr) != ERROR_SUCCESS)
        return;
    ::RegOverridePredefKey(root, key);
    ::RegCloseKey(key);
}

class SandboxPerTest : public ::testing::EmptyTestEventListener {
    // gtest calls these around every test, so each test gets a fresh sandbox, and the drive goes
    // only after the last test.
    void OnTestStart(const ::testing::TestInfo&) override { sandbox_.emplace(); }
    void OnTestEnd(const ::testing::TestInfo&) override { sandbox_.reset(); }
    void OnTestProgramEnd(const ::testing::UnitTest&) override { ownDrive.reset(); }

    std::optional<TestSandbox> sandbox_;
};

}  // namespace

TestSandbox::TestSandbox() {
    // Made before TMP changes: the drive outlives this test's temp folder.
    if (!ownDrive) ownDrive.emplace();
    // With the process id, gives ids such as "4120-3", used for both the key and the temp folder.
    static int count = 0;
    const std::wstring id =
        std::to_wstring(::GetCurrentProcessId()) + L"-" + std::to_wstring(count++);

    keyPath_ = std::wstring(kTestsKey) + L"\\" + id;
    overrideRoot(HKEY_CLASSES_ROOT, keyPath_ + L"\\HKEY_LOCAL_MACHINE\\Software\\Classes");
    overrideRoot(HKEY_LOCAL_MACHINE, keyPath_ + L"\\HKEY_LOCAL_MACHINE");
    // HKEY_CURRENT_USER is mapped last: every path here is created below it, and once mapped it
    // would lead into the test's own key instead.
    overrideRoot(HKEY_CURRENT_USER, keyPath_ + L"\\HKEY_CURRENT_USER");

    previousTemp_ = environmentValue(L"TEMP");
    previousTmp_ = environmentValue(L"TMP");
    tempFolder_ = systemTempFolder() + L"kestrune-test-" + id;
    ::CreateDirectoryW(tempFolder_.c_str(), nullptr);
    ::SetEnvironmentVariableW(L"TEMP", tempFolder_.c_str());
    ::SetEnvironmentVariableW(L"TMP", tempFolder_.c_str());

    // Saved so the destructor can step off the drive before emptying it.
    previousFolder_ = currentFolder();
    ::SetCurrentDirectoryW(ownDrive->root().c_str());

    running = this;
}

TestSandbox::~TestSandbox() {
    // Cleared first, so calls made during teardown see no sandbox. The current folder is restored
    // before the drive is emptied, so no folder on it is held as the current one.
    running = nullptr;
    ::SetCurrentDirectoryW(previousFolder_.c_str());
    ownDrive->empty();

    ::SetEnvironmentVariableW(L"TEMP", previousTemp_.empty() ? nullptr : previousTemp_.c_str());
    ::SetEnvironmentVariableW(L"TMP", previousTmp_.empty() ? nullptr : previousTmp_.c_str());
    removeContents(tempFolder_, true);

    // Mappings go before the key is touched, so the calls below reach the real HKEY_CURRENT_USER.
    for (HKEY root : {HKEY_CLASSES_ROOT, HKEY_LOCAL_MACHINE, HKEY_CURRENT_USER})
        ::RegOverridePredefKey(root, nullptr);
    // Rights go back to full first, so keys a test made read-only can be deleted.
    setRightsOfTree(HKEY_CURRENT_USER, keyPath_, KeyRights::Full);
    ::RegDeleteTreeW(HKEY_CURRENT_USER, keyPath_.c_str());
    ::RegDeleteKeyW(HKEY_CURRENT_USER, kTestsKey);
}

bool TestSandbox::active() {
    return running != nullptr;
}

std::string TestSandbox::registryKey() {
    return running ? "HKEY_CURRENT_USER\\" + narrow(running->keyPath_) : std::string();
}

// Answers between tests too, since the drive outlives each sandbox.
std::string TestSandbox::driveRoot() {
    return ownDrive ? narrow(ownDrive->root()) : std::string();
}

// The test's own drive is its current folder already (TestSandbox).
SmallCurrentDrive::SmallCurrentDrive() {
    previous_ = narrow(currentFolder());
    const std::string root = TestSandbox::driveRoot();
    // unavailable_ is set when there is no drive or it cannot be entered; previous_ is restored
    // either way.
    if (root.empty() || !::SetCurrentDirectoryW(wide(root).c_str()))
        unavailable_ = "no drive of the test's own";
}

SmallCurrentDrive::~SmallCurrentDrive() {
    ::SetCurrentDirectoryW(wide(previous_).c_str());
}

bool linkObjectRecordsTargetFacts() {
    return !underWine();
}

// gtest takes ownership of the appended listener.
void isolateEachTest() {
    ::testing::UnitTest::GetInstance()->listeners().Append(new SandboxPerTest);
}

}  // namespace kestrune::test
