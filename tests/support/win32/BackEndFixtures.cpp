/*
 * Builds and clears the Windows fixtures the back-end tests stand on: a folder of the test's own
 * under the system temp folder (TempTree), a registry store under its own key below
 * HKEY_CURRENT_USER\Software\KestruneTests (IsolatedStore), hidden and read-only files, and the
 * font folder of the process. Both fixtures name what they make by process id and a counter they
 * share, so test programs running side by side, and fixtures made one after another in one
 * program, pick different names. Each destructor removes what its constructor made.
 */
#include "support/BackEndFixtures.h"

#include <windows.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

#include "platform/win32/WinText.h"

namespace kestrune::test {

namespace {

using platform::win32::narrow;
using platform::win32::wide;

constexpr wchar_t kTestsKey[] = L"Software\\KestruneTests";

// Gives for example "4120-0", then "4120-1"; the counter is atomic, so fixtures made on several
// threads still get different numbers.
std::string uniqueName() {
    static std::atomic<int> counter{0};
    return std::to_string(::GetCurrentProcessId()) + "-" + std::to_string(counter++);
}

std::string systemTempFolder() {
    wchar_t buffer[MAX_PATH + 1];
    const DWORD length = ::GetTempPathW(MAX_PATH + 1, buffer);
    return narrow(std::wstring_view(buffer, length));
}

// Clears read-only and other attributes of everything below root, so remove_all can delete
// read-only files too; errors are passed over.
void makeEverythingWritable(const std::filesystem::path& root) {
    std::error_code ignored;
    for (auto it = std::filesystem::recursive_directory_iterator(root, ignored);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ignored))
        ::SetFileAttributesW(it->path().c_str(), FILE_ATTRIBUTE_NORMAL);
}

}  // namespace

TempTree::TempTree() {
    // Tries up to 100 names, each with a fresh counter value, passing over a name already taken;
    // if all fail, root_ stays empty and the destructor removes nothing.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string candidate = systemTempFolder() + "kestrune-test-" + uniqueName();
        if (::CreateDirectoryW(wide(candidate).c_str(), nullptr)) {
            root_ = candidate + "\\";
            return;
        }
    }
}

TempTree::~TempTree() {
    if (root_.empty()) return;
    const std::filesystem::path root(wide(root_));
    makeEverythingWritable(root);
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
}

IsolatedStore::IsolatedStore()
    : location_(narrow(kTestsKey) + "\\" + uniqueName()),
      store_(std::make_unique<platform::RegistryStore>(location_)) {}

// The test's key goes, and the key of all tests with it once it is empty.
IsolatedStore::~IsolatedStore() {
    store_.reset();
    ::RegDeleteTreeW(HKEY_CURRENT_USER, wide(location_).c_str());
    ::RegDeleteKeyW(HKEY_CURRENT_USER, kTestsKey);
}

std::string makeHiddenFolder(const TempTree& parent, const std::string& name) {
    const std::string path = parent.makeFolder(name);
    ::SetFileAttributesW(wide(path).c_str(), FILE_ATTRIBUTE_HIDDEN);
    return path;
}

std::string makeHiddenFile(const TempTree& parent, const std::string& name,
                           const std::string& bytes) {
    const std::string path = parent.writeFile(name, bytes);
    ::SetFileAttributesW(wide(path).c_str(),
                         ::GetFileAttributesW(wide(path).c_str()) | FILE_ATTRIBUTE_HIDDEN);
    return path;
}

bool makeReadOnly(const std::string& path) {
    const std::wstring file = wide(path);
    const DWORD attributes = ::GetFileAttributesW(file.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES &&
           ::SetFileAttributesW(file.c_str(), attributes | FILE_ATTRIBUTE_READONLY) &&
           (::GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_READONLY);
}

void prepareTestProcess() {
#ifdef KESTRUNE_TEST_FONT_DIR
    // The offscreen platform reads no system fonts on Windows, only those of
    // this folder.
    if (!std::getenv("QT_QPA_FONTDIR")) _putenv_s("QT_QPA_FONTDIR", KESTRUNE_TEST_FONT_DIR);
#endif
}

}  // namespace kestrune::test
