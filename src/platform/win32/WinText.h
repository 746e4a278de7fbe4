#pragma once

// Text at the Win32 boundary: UTF-8 inside the platform layer, UTF-16 only
// for the calls. Included by the Windows back end only.

#include <windows.h>

#include <string>
#include <string_view>

namespace kestrune::platform::win32 {

std::wstring wide(std::string_view utf8);
std::string narrow(std::wstring_view utf16);

// True when `utf8` survives the trip to UTF-16 and back unchanged, so the
// system can hold it exactly.
bool holdsExactly(std::string_view utf8);

// A file path for the wide file calls: forward slashes become backslashes,
// and an absolute path that is too long for the classic calls gets the
// "\\?\" form, which lifts the MAX_PATH limit.
std::wstring filePath(const std::string& utf8);

// The system's text for an error code (or HRESULT), without its final point.
std::string errorText(DWORD code);

// A text in a buffer the system filled, up to its first NUL.
std::string narrowUpToNul(const wchar_t* buffer, std::size_t capacity);

}  // namespace kestrune::platform::win32
