#pragma once

#include <string>

namespace kestrune::platform {

// Reads a Windows profile (INI) file: section and key names compare without
// regard to case, values are trimmed of blanks, and a missing file, section or
// key yields the default.
class IniFile {
  public:
    explicit IniFile(std::string path);

    std::string readString(const std::string& section, const std::string& key,
                           const std::string& defaultValue) const;

  private:
    std::string path_;
};

}  // namespace kestrune::platform
