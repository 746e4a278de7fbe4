#include "platform/IniFile.h"

#include <sstream>

#include "platform/AsciiCase.h"
#include "platform/FileSystem.h"
#include "platform/Utf.h"

namespace kestrune::platform {

namespace {

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

bool startsWith(const std::string& bytes, std::string_view mark) {
    return bytes.compare(0, mark.size(), mark) == 0;
}

// The text as UTF-8, its byte-order mark gone: Notepad saves INI files as
// UTF-16 ("Unicode") or as UTF-8 with a mark.
std::string withoutByteOrderMark(std::string bytes) {
    const auto units = [&bytes](bool bigEndian) {
        std::string swapped = bytes.substr(2);
        if (bigEndian)
            for (std::size_t i = 0; i + 1 < swapped.size(); i += 2)
                std::swap(swapped[i], swapped[i + 1]);
        const auto* data = reinterpret_cast<const unsigned char*>(swapped.data());
        return utf16ToUtf8(utf16leUnits({data, swapped.size()}));
    };
    if (startsWith(bytes, "\xEF\xBB\xBF")) return bytes.substr(3);
    if (startsWith(bytes, "\xFF\xFE")) return units(false);
    if (startsWith(bytes, "\xFE\xFF")) return units(true);
    return bytes;
}

}  // namespace

IniFile::IniFile(std::string path) : path_(std::move(path)) {}

IniFile IniFile::fromBytes(std::string bytes) {
    IniFile file({});
    file.bytes_ = std::move(bytes);
    return file;
}

std::string IniFile::readString(const std::string& section, const std::string& key,
                                const std::string& defaultValue) const {
    std::string found = defaultValue;
    forEachKey(section, [&](const std::string& name, const std::string& value) {
        if (!equalsIgnoringAsciiCase(name, key)) return true;
        found = value;
        return false;
    });
    return found;
}

bool IniFile::hasKeys(const std::string& section) const {
    bool any = false;
    forEachKey(section, [&any](const std::string& key, const std::string&) {
        any = !key.empty();
        return !any;
    });
    return any;
}

void IniFile::forEachKey(
    const std::string& section,
    const std::function<bool(const std::string& key, const std::string& value)>& visit) const {
    // Only a regular file is read, so a FIFO or device named like the file
    // cannot hold up the caller.
    const auto bytes = bytes_ ? bytes_ : readRegularFile(resolveCaseInsensitive(path_));
    if (!bytes) return;
    std::istringstream in(withoutByteOrderMark(*bytes));
    bool inSection = false;
    std::string line;
    while (std::getline(in, line)) {
        const std::string text = trimmed(line);
        if (text.empty() || text.front() == ';') continue;
        if (text.front() == '[') {
            const auto close = text.find(']');
            inSection = close != std::string::npos &&
                        equalsIgnoringAsciiCase(trimmed(text.substr(1, close - 1)), section);
            continue;
        }
        if (!inSection) continue;
        const auto equals = text.find('=');
        if (equals == std::string::npos) continue;
        if (!visit(trimmed(text.substr(0, equals)), trimmed(text.substr(equals + 1)))) return;
    }
}

}  // namespace kestrune::platform
