// The store on the system's own registry. The program uses the real roots;
// tests give a key below HKEY_CURRENT_USER, under which each root is a
// subkey of its own name, so they never touch the machine's keys.
//
// The suite's programs are 32-bit: on 64-bit Windows their keys below
// HKEY_LOCAL_MACHINE\Software are in the 32-bit view of the registry, and so
// are the maker's key and everything below it for this program, whatever
// its own build.

#include <utility>
#include <vector>

#include "platform/AsciiCase.h"
#include "platform/KeyPath.h"
#include "platform/Registry.h"
#include "platform/win32/WinText.h"

namespace kestrune::platform {

namespace {

class Key {
  public:
    Key() = default;
    ~Key() { close(); }
    Key(const Key&) = delete;
    Key& operator=(const Key&) = delete;

    // `view` is KEY_WOW64_32KEY for a key of the 32-bit view, else 0.
    LSTATUS open(HKEY base, const std::wstring& path, REGSAM access, REGSAM view) {
        close();
        return ::RegOpenKeyExW(base, path.c_str(), 0, access | view, &handle_);
    }
    LSTATUS create(HKEY base, const std::wstring& path, REGSAM access, REGSAM view) {
        close();
        return ::RegCreateKeyExW(base, path.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                 access | view, nullptr, &handle_, nullptr);
    }
    HKEY get() const { return handle_; }

  private:
    void close() {
        if (handle_) ::RegCloseKey(handle_);
        handle_ = nullptr;
    }
    HKEY handle_ = nullptr;
};

const wchar_t* rootName(RootKey root) {
    switch (root) {
        case RootKey::ClassesRoot:
            return L"HKEY_CLASSES_ROOT";
        case RootKey::CurrentUser:
            return L"HKEY_CURRENT_USER";
        case RootKey::LocalMachine:
            return L"HKEY_LOCAL_MACHINE";
    }
    return L"";
}

HKEY systemRoot(RootKey root) {
    switch (root) {
        case RootKey::ClassesRoot:
            return HKEY_CLASSES_ROOT;
        case RootKey::CurrentUser:
            return HKEY_CURRENT_USER;
        case RootKey::LocalMachine:
            return HKEY_LOCAL_MACHINE;
    }
    return nullptr;
}

// Forward slashes are part of a key name; only backslashes separate, and
// empty pieces ("A\\B\") name nothing.
std::wstring keyPath(const std::string& path) {
    std::wstring result;
    const std::wstring wide = win32::wide(path);
    std::size_t start = 0;
    while (start <= wide.size()) {
        auto end = wide.find(L'\\', start);
        if (end == std::wstring::npos) end = wide.size();
        if (end > start) {
            if (!result.empty()) result += L'\\';
            result.append(wide, start, end - start);
        }
        start = end + 1;
    }
    return result;
}

std::wstring joined(const std::wstring& base, const std::wstring& relative) {
    if (base.empty()) return relative;
    if (relative.empty()) return base;
    return base + L'\\' + relative;
}

RegValue valueFrom(DWORD type, const std::vector<std::uint8_t>& data) {
    RegValue value;
    switch (type) {
        case REG_SZ: {
            std::wstring text(data.size() / sizeof(wchar_t), L'\0');
            std::copy(data.begin(), data.begin() + text.size() * sizeof(wchar_t),
                      reinterpret_cast<std::uint8_t*>(text.data()));
            // Stored with its terminating zero; a value written without one
            // reads up to its end.
            if (!text.empty() && text.back() == L'\0') text.pop_back();
            value.type = ValueType::String;
            value.text = win32::narrow(text);
            return value;
        }
        case REG_DWORD:
            if (data.size() == sizeof(DWORD)) {
                value.type = ValueType::DWord;
                value.dword = static_cast<std::uint32_t>(data[0] | data[1] << 8 | data[2] << 16 |
                                                         static_cast<std::uint32_t>(data[3]) << 24);
                return value;
            }
            break;
        case REG_BINARY:
            value.type = ValueType::Binary;
            value.bytes = data;
            return value;
        default:
            break;
    }
    value.type = ValueType::Other;
    value.otherType = type;
    value.bytes = data;
    return value;
}

// The type and bytes the system stores for a value; nothing for text the
// system cannot hold exactly.
std::optional<std::pair<DWORD, std::vector<std::uint8_t>>> storedForm(const RegValue& value) {
    std::vector<std::uint8_t> bytes;
    switch (value.type) {
        case ValueType::String: {
            if (!win32::holdsExactly(value.text)) return std::nullopt;
            const std::wstring text = win32::wide(value.text);
            const auto* first = reinterpret_cast<const std::uint8_t*>(text.c_str());
            bytes.assign(first, first + (text.size() + 1) * sizeof(wchar_t));
            return std::pair{DWORD{REG_SZ}, bytes};
        }
        case ValueType::DWord:
            for (int shift = 0; shift < 32; shift += 8)
                bytes.push_back(static_cast<std::uint8_t>(value.dword >> shift));
            return std::pair{DWORD{REG_DWORD}, bytes};
        case ValueType::Binary:
            return std::pair{DWORD{REG_BINARY}, value.bytes};
        case ValueType::Other:
            return std::pair{DWORD{value.otherType}, value.bytes};
    }
    return std::nullopt;
}

std::wstring parentOf(const std::wstring& path) {
    const auto at = path.rfind(L'\\');
    return at == std::wstring::npos ? std::wstring() : path.substr(0, at);
}

std::wstring lastNameOf(const std::wstring& path) {
    const auto at = path.rfind(L'\\');
    return at == std::wstring::npos ? path : path.substr(at + 1);
}

// The maker's key below HKEY_LOCAL_MACHINE\Software, and every key below it.
bool inSuiteView(RootKey root, const std::string& path) {
    if (root != RootKey::LocalMachine) return false;
    const auto parts = splitKeyPath(path);
    return parts.size() >= 2 && equalsIgnoringAsciiCase(parts[0], "Software") &&
           equalsIgnoringAsciiCase(parts[1], "Nalvor");
}

// Whether the key's access list grants the running user `access`. Windows
// checks this itself when a key is created below another; Wine checks only
// the rights asked for when a key is opened, so creation is checked here
// first. Where the list cannot be read, the system decides alone.
bool rightsAllow(HKEY key, REGSAM access) {
    constexpr SECURITY_INFORMATION parts =
        OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    DWORD size = 0;
    if (::RegGetKeySecurity(key, parts, nullptr, &size) != ERROR_INSUFFICIENT_BUFFER) return true;
    std::vector<std::uint8_t> security(size);
    if (::RegGetKeySecurity(key, parts, security.data(), &size) != ERROR_SUCCESS) return true;
    HANDLE process = nullptr, user = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE, &process))
        return true;
    const bool duplicated = ::DuplicateToken(process, SecurityImpersonation, &user);
    ::CloseHandle(process);
    if (!duplicated) return true;
    GENERIC_MAPPING mapping{KEY_READ, KEY_WRITE, KEY_EXECUTE, KEY_ALL_ACCESS};
    PRIVILEGE_SET privileges{};
    DWORD privilegesSize = sizeof privileges;
    DWORD granted = 0;
    BOOL allowed = FALSE;
    const bool checked = ::AccessCheck(security.data(), user, access, &mapping, &privileges,
                                       &privilegesSize, &granted, &allowed);
    ::CloseHandle(user);
    return !checked || allowed;
}

}  // namespace

// Where a root's key lies: a key to start from, the path below it and the
// view of the registry it is in.
struct Place {
    HKEY base;
    std::wstring path;
    REGSAM view;
};

struct RegistryStore::Impl {
    std::string location;  // empty: the system's roots

    explicit Impl(std::string where) : location(std::move(where)) {}

    // The place that stands for a root's key `path`. Below a test key,
    // HKEY_CLASSES_ROOT is the machine's Software\Classes, as on POSIX; no
    // view applies there (HKEY_CURRENT_USER is never redirected).
    Place where(RootKey root, const std::string& path) const {
        const REGSAM view = inSuiteView(root, path) ? KEY_WOW64_32KEY : 0;
        if (location.empty()) return {systemRoot(root), keyPath(path), view};
        const std::wstring sandbox = keyPath(location);
        if (root == RootKey::ClassesRoot)
            return {HKEY_CURRENT_USER,
                    joined(sandbox + L"\\HKEY_LOCAL_MACHINE\\Software\\Classes", keyPath(path)),
                    view};
        return {HKEY_CURRENT_USER, joined(sandbox + L'\\' + rootName(root), keyPath(path)), view};
    }

    LSTATUS open(Key& key, RootKey root, const std::string& path, REGSAM access) const {
        const Place place = where(root, path);
        return key.open(place.base, place.path, access, place.view);
    }

    // The nearest key along the place's path that exists, opened to read its
    // rights; its path (the place's own when the key exists).
    std::wstring nearestExisting(const Place& place, Key& existing) const {
        std::wstring ancestor = place.path;
        while (existing.open(place.base, ancestor, READ_CONTROL, place.view) != ERROR_SUCCESS &&
               !ancestor.empty())
            ancestor = parentOf(ancestor);
        return ancestor;
    }
};

RegistryStore::RegistryStore(std::string folder)
    : impl_(std::make_unique<Impl>(std::move(folder))) {}

RegistryStore::~RegistryStore() = default;

const std::string& RegistryStore::folder() const {
    return impl_->location;
}

std::string RegistryStore::hiveFile(RootKey root) const {
    const Place place = impl_->where(root, "");
    const std::string name = win32::narrow(place.base == systemRoot(root) && impl_->location.empty()
                                               ? rootName(root)
                                               : L"HKEY_CURRENT_USER");
    return place.path.empty() ? name : name + "\\" + win32::narrow(place.path);
}

// The system's roots are never changed as a whole: the rights of each key
// decide (opensForFullAccess). A test store's root is a key of its own,
// made on first use, whose rights the tests may take away.
bool RegistryStore::writable(RootKey root) const {
    if (impl_->location.empty()) return true;
    const Place place = impl_->where(root, "");
    Key key;
    return key.create(place.base, place.path, KEY_ALL_ACCESS, 0) == ERROR_SUCCESS;
}

bool RegistryStore::opensForFullAccess(RootKey root, const std::string& path) const {
    Key key;
    return impl_->open(key, root, path, KEY_ALL_ACCESS) == ERROR_SUCCESS;
}

bool RegistryStore::mayChange(RootKey root, const std::string& path) const {
    if (!writable(root)) return false;
    const Place place = impl_->where(root, path);
    Key existing;
    const std::wstring ancestor = impl_->nearestExisting(place, existing);
    if (ancestor == place.path) {
        Key key;
        return key.open(place.base, place.path, KEY_SET_VALUE | KEY_CREATE_SUB_KEY, place.view) ==
               ERROR_SUCCESS;
    }
    return existing.get() && rightsAllow(existing.get(), KEY_CREATE_SUB_KEY);
}

std::string RegistryStore::deniedDetail(RootKey) const {
    return {};
}

bool RegistryStore::keyExists(RootKey root, const std::string& path) const {
    Key key;
    return impl_->open(key, root, path, KEY_READ) == ERROR_SUCCESS;
}

std::string RegistryStore::readProblem(RootKey root, const std::string& path) const {
    Key key;
    const LSTATUS status = impl_->open(key, root, path, KEY_READ);
    if (status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND || status == ERROR_PATH_NOT_FOUND)
        return {};
    return win32::errorText(static_cast<DWORD>(status));
}

bool RegistryStore::createKey(RootKey root, const std::string& path) {
    const Place place = impl_->where(root, path);
    // The first missing key is made below the last one that exists.
    Key existing;
    const std::wstring ancestor = impl_->nearestExisting(place, existing);
    if (ancestor != place.path && !rightsAllow(existing.get(), KEY_CREATE_SUB_KEY)) return false;
    // Values are written through keys opened for that alone: the new key
    // need give no more than reading.
    Key key;
    return key.create(place.base, place.path, KEY_READ, place.view) == ERROR_SUCCESS;
}

std::optional<RegValue> RegistryStore::value(RootKey root, const std::string& path,
                                             const std::string& name) const {
    Key key;
    if (impl_->open(key, root, path, KEY_QUERY_VALUE) != ERROR_SUCCESS) return std::nullopt;
    const std::wstring valueName = win32::wide(name);
    std::vector<std::uint8_t> data(256);
    for (;;) {
        DWORD type = 0;
        DWORD size = static_cast<DWORD>(data.size());
        const LSTATUS status =
            ::RegQueryValueExW(key.get(), valueName.c_str(), nullptr, &type, data.data(), &size);
        if (status == ERROR_MORE_DATA) {
            data.resize(size);
            continue;
        }
        if (status != ERROR_SUCCESS) return std::nullopt;
        data.resize(size);
        return valueFrom(type, data);
    }
}

bool RegistryStore::setValue(RootKey root, const std::string& path, const std::string& name,
                             const RegValue& value) {
    const auto stored = storedForm(value);
    if (!stored || !win32::holdsExactly(name)) return false;
    Key key;
    if (impl_->open(key, root, path, KEY_SET_VALUE) != ERROR_SUCCESS) return false;
    const auto& [type, bytes] = *stored;
    return ::RegSetValueExW(key.get(), win32::wide(name).c_str(), 0, type, bytes.data(),
                            static_cast<DWORD>(bytes.size())) == ERROR_SUCCESS;
}

bool RegistryStore::deleteValue(RootKey root, const std::string& path, const std::string& name) {
    Key key;
    return impl_->open(key, root, path, KEY_SET_VALUE) == ERROR_SUCCESS &&
           ::RegDeleteValueW(key.get(), win32::wide(name).c_str()) == ERROR_SUCCESS;
}

std::vector<std::string> RegistryStore::valueNames(RootKey root, const std::string& path) const {
    std::vector<std::string> names;
    Key key;
    if (impl_->open(key, root, path, KEY_QUERY_VALUE) != ERROR_SUCCESS) return names;
    DWORD longest = 0;
    ::RegQueryInfoKeyW(key.get(), nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
                       &longest, nullptr, nullptr, nullptr);
    std::vector<wchar_t> name(longest + 1);
    for (DWORD index = 0;; ++index) {
        DWORD length = static_cast<DWORD>(name.size());
        const LSTATUS status = ::RegEnumValueW(key.get(), index, name.data(), &length, nullptr,
                                               nullptr, nullptr, nullptr);
        if (status == ERROR_MORE_DATA) {
            name.resize(name.size() * 2);
            --index;
            continue;
        }
        if (status != ERROR_SUCCESS) break;
        names.push_back(win32::narrow(std::wstring_view(name.data(), length)));
    }
    return names;
}

std::vector<std::string> RegistryStore::subkeyNames(RootKey root, const std::string& path) const {
    std::vector<std::string> names;
    Key key;
    if (impl_->open(key, root, path, KEY_ENUMERATE_SUB_KEYS) != ERROR_SUCCESS) return names;
    wchar_t name[256];  // the longest key name the system allows, and its end
    for (DWORD index = 0;; ++index) {
        DWORD length = 256;
        if (::RegEnumKeyExW(key.get(), index, name, &length, nullptr, nullptr, nullptr, nullptr) !=
            ERROR_SUCCESS)
            break;
        names.push_back(win32::narrow(std::wstring_view(name, length)));
    }
    return names;
}

// RegDeleteTreeW takes no view: the parent is opened in the key's view and
// the key deleted below it. The parent's own rights do not matter to the
// delete, so reading it is all that is asked for.
DeleteOutcome RegistryStore::deleteKey(RootKey root, const std::string& path) {
    if (keyPath(path).empty()) return DeleteOutcome::Denied;  // a root stays
    if (!keyExists(root, path)) return DeleteOutcome::Absent;
    const Place place = impl_->where(root, path);
    Key parent;
    if (parent.open(place.base, parentOf(place.path), KEY_READ, place.view) != ERROR_SUCCESS)
        return DeleteOutcome::Denied;
    return ::RegDeleteTreeW(parent.get(), lastNameOf(place.path).c_str()) == ERROR_SUCCESS
               ? DeleteOutcome::Deleted
               : DeleteOutcome::Denied;
}

std::vector<std::string> RegistryStore::problems() const {
    return {};
}

std::string RegistryStore::description() {
    return "The store is the one Kestrune uses: the Windows registry itself, where\n"
           "HKEY_CLASSES_ROOT merges HKEY_CURRENT_USER\\Software\\Classes over\n"
           "HKEY_LOCAL_MACHINE\\Software\\Classes. HKEY_LOCAL_MACHINE\\Software\\Nalvor and\n"
           "everything below it are in the registry's 32-bit view, where the suite\n"
           "keeps them.\n";
}

}  // namespace kestrune::platform
