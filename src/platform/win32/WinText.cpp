#include "platform/win32/WinText.h"

#include <algorithm>

#include "platform/Utf.h"

namespace kestrune::platform::win32 {

namespace {

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Windows keeps text as UTF-16 units");

// Below this length every file call takes a path as it is; directory calls
// leave room for an 8.3 name.
constexpr std::size_t kClassicPathLimit = MAX_PATH - 12;

bool isLongForm(std::wstring_view path) {
    return path.starts_with(L"\\\\?\\");
}

}  // namespace

std::wstring wide(std::string_view utf8) {
    const std::u16string units = utf8ToUtf16(utf8);
    return std::wstring(units.begin(), units.end());
}

std::string narrow(std::wstring_view utf16) {
    return utf16ToUtf8(
        std::u16string_view(reinterpret_cast<const char16_t*>(utf16.data()), utf16.size()));
}

bool holdsExactly(std::string_view utf8) {
    return narrow(wide(utf8)) == utf8;
}

std::wstring filePath(const std::string& utf8) {
    std::wstring path = wide(utf8);
    if (isLongForm(path)) return path;
    std::replace(path.begin(), path.end(), L'/', L'\\');
    if (path.size() < kClassicPathLimit) return path;
    // The long form takes no relative parts: resolve them first.
    const DWORD needed = ::GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0) return path;
    std::wstring full(needed, L'\0');
    const DWORD length = ::GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed) return path;
    full.resize(length);
    if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

std::string errorText(DWORD code) {
    wchar_t* message = nullptr;
    const DWORD length = ::FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
        nullptr, code, 0, reinterpret_cast<wchar_t*>(&message), 0, nullptr);
    std::string text =
        length ? narrow(std::wstring_view(message, length)) : "error " + std::to_string(code);
    if (message) ::LocalFree(message);
    // Without the final point, as strerror gives its texts: callers end the
    // sentence themselves.
    while (!text.empty() &&
           (text.back() == '\n' || text.back() == '\r' || text.back() == ' ' || text.back() == '.'))
        text.pop_back();
    return text;
}

std::string narrowUpToNul(const wchar_t* buffer, std::size_t capacity) {
    const wchar_t* end = std::find(buffer, buffer + capacity, L'\0');
    return narrow(std::wstring_view(buffer, static_cast<std::size_t>(end - buffer)));
}

}  // namespace kestrune::platform::win32
