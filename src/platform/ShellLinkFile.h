#pragma once

// The .lnk codec (encodeShellLink, parseShellLink, linkTargetFacts) is
// portable (ShellLinkFile.cpp). Back-end contract: saveShellLink and
// loadShellLink, which a back end may build on the codec (posix/) or on the
// system's own link object (IShellLinkW on Windows).

#include <cstddef>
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

    bool operator==(const ShellLinkData&) const = default;
};

// Far more than any link needs: header, a 64 KiB ID list, five full strings.
inline constexpr std::size_t kMaxShellLinkFileSize = 16 * 1024 * 1024;

// What the header records of the target; all zero when it does not exist.
struct LinkTargetFacts {
    std::uint32_t attributes = 0;
    std::uint64_t creationTime = 0;  // FILETIME: 100 ns since 1601-01-01 UTC
    std::uint64_t accessTime = 0;
    std::uint64_t writeTime = 0;
    std::uint32_t size = 0;  // low 32 bits of the file size
};

// The facts of an existing file or folder, looked up without regard to the
// letter case of its name; nothing when it does not exist.
std::optional<LinkTargetFacts> linkTargetFacts(const std::string& path);

// The bytes of a `.lnk` file: header, LinkInfo with the target as local
// base path, Unicode string data, terminal block.
std::string encodeShellLink(const ShellLinkData& data, const LinkTargetFacts& target);

// Parses the bytes of a `.lnk` file; nothing when they are not a link.
std::optional<ShellLinkData> parseShellLink(const unsigned char* bytes, std::size_t size);

// Writes a `.lnk` file in the Shell Link binary format, with Unicode strings
// and, where the target exists, its size and times. False when the file
// cannot be saved (missing or unwritable folder) or a field cannot be stored
// in it (the system's link object refuses a target too long for it); nothing
// is left behind then. For a field, `why` (when given) names it.
bool saveShellLink(const std::string& linkFile, const ShellLinkData& data,
                   std::string* why = nullptr);

// Reads a `.lnk` file; nothing for a file that is missing or not a link.
std::optional<ShellLinkData> loadShellLink(const std::string& linkFile);

// The shell's link object as the link component calls it: setters, Save and
// Load, getters. Results of the setters are ignored by the caller. Getters
// give their text up to the first NUL, as the shell's buffers do.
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

    bool Save(const std::string& linkFile, std::string* why = nullptr) const {
        return saveShellLink(linkFile, data_, why);
    }
    bool Load(const std::string& linkFile) {
        auto loaded = loadShellLink(linkFile);
        if (loaded) data_ = *loaded;
        return loaded.has_value();
    }

    std::string GetArguments() const { return upToNul(data_.arguments); }
    std::string GetDescription() const { return upToNul(data_.description); }
    std::uint16_t GetHotkey() const { return data_.hotKey; }
    std::string GetIconLocation(int& index) const {
        index = data_.iconIndex;
        return upToNul(data_.iconLocation);
    }
    std::string GetPath() const { return upToNul(data_.path); }
    int GetShowCmd() const { return data_.showCommand; }
    std::string GetWorkingDirectory() const { return upToNul(data_.workingDirectory); }

    const ShellLinkData& data() const { return data_; }

  private:
    static std::string upToNul(const std::string& text) { return text.substr(0, text.find('\0')); }

    ShellLinkData data_;
};

}  // namespace kestrune::platform
