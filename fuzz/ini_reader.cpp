// Feeds arbitrary bytes to the INI reader as the content of a file. A value
// read is the default or trimmed text that the file holds.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include "platform/IniFile.h"

namespace {

const std::string& inputFile() {
    static const std::string path = "/tmp/kestrune-fuzz-ini-" + std::to_string(::getpid()) + ".ini";
    return path;
}

// The first section and key names the input spells, so that lookups hit.
std::string between(std::string_view text, char open, char close) {
    const auto start = text.find(open);
    if (start == std::string_view::npos) return {};
    const auto end = text.find(close, start + 1);
    if (end == std::string_view::npos) return {};
    return std::string(text.substr(start + 1, end - start - 1));
}

void check(const std::string& value, std::string_view file, const std::string& fallback) {
    if (value == fallback) return;
    if (file.find(value) == std::string_view::npos) std::abort();
    if (!value.empty() && (value.front() == ' ' || value.back() == ' ')) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view file(reinterpret_cast<const char*>(data), size);
    {
        std::ofstream out(inputFile(), std::ios::binary | std::ios::trunc);
        out.write(file.data(), static_cast<std::streamsize>(file.size()));
    }
    const kestrune::platform::IniFile ini(inputFile());
    const std::string fallback = "\x01" "default";
    const std::string section = between(file, '[', ']');
    const std::string key = between(file, '\n', '=');
    for (const auto& [s, k] : {std::pair<std::string, std::string>{section, key},
                               {"Winamp", "outname"},
                               {"Versions", "Orbisk"}})
        check(ini.readString(s, k, fallback), file, fallback);
    return 0;
}
