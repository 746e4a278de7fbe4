#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace kestrune::platform {

// The fields a shell link carries.
struct ShellLinkData {
    std::string path;  // target
    std::string description;
    std::string arguments;
    std::string workingDirectory;
    std::string iconLocation;  // empty: the link has no icon location
    int iconIndex = 0;
    std::uint16_t hotKey = 0;
    int showCommand = 1;  // SW_SHOWNORMAL
};

// Writes a `.lnk` file in the Shell Link binary format, with Unicode strings
// and, where the target exists, its size and times. False when the file
// cannot be saved (missing or unwritable folder).
bool saveShellLink(const std::string& linkFile, const ShellLinkData& data);

// Reads a `.lnk` file; nothing for a file that is missing or not a link.
std::optional<ShellLinkData> loadShellLink(const std::string& linkFile);

// The shell's link object as the link component calls it: setters, Save and
// Load, getters. Results of the setters are ignored by the caller.
class ShellLinkObject {
  public:
    void SetArguments(const std::string& value) { data_.arguments = value; }
    void SetDescription(const std::string& value) { data_.description = value; }
    void SetHotkey(std::uint16_t value) { data_.hotKey = value; }
    void SetIconLocation(const std::string& file, int index) {
        data_.iconLocation = file;
        data_.iconIndex = index;
    }
    void SetPath(const std::string& value) { data_.path = value; }
    void SetShowCmd(int value) { data_.showCommand = value; }
    void SetWorkingDirectory(const std::string& value) { data_.workingDirectory = value; }

    bool Save(const std::string& linkFile) const { return saveShellLink(linkFile, data_); }
    bool Load(const std::string& linkFile) {
        auto loaded = loadShellLink(linkFile);
        if (loaded) data_ = *loaded;
        return loaded.has_value();
    }

    const ShellLinkData& data() const { return data_; }

  private:
    ShellLinkData data_;
};

}  // namespace kestrune::platform
