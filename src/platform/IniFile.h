#pragma once

#include <functional>
#include <optional>
#include <string>

namespace kestrune::platform {

// Reads a Windows profile (INI) file: section and key names compare without
// regard to case, values are trimmed of blanks, and a missing file, section or
// key yields the default. Text in UTF-16 or UTF-8 with a byte-order mark is
// read as Windows reads it; without a mark it is taken as it stands.
class IniFile {
  public:
    explicit IniFile(std::string path);
    // The file's bytes, already in hand (a download that is not saved yet).
    static IniFile fromBytes(std::string bytes);

    std::string readString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;
    // Whether the section is there with at least one named key in it.
    bool hasKeys(const std::string& section) const;

  private:
    // Each key of the section with its value, in file order, until `visit`
    // returns false.
    void forEachKey(
        const std::string& section,
        const std::function<bool(const std::string& key, const std::string& value)>& visit) const;

    std::string path_;
    std::optional<std::string> bytes_;
};

}  // namespace kestrune::platform
