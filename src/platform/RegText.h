#pragma once

// The .reg text codec: portable, used by the POSIX store, the kestrune-reg
// tool and tests.

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/KeyPath.h"
#include "platform/Registry.h"

namespace kestrune::platform::reg {

// Windows allows no deeper key paths.
inline constexpr std::size_t kMaxKeyDepth = 512;

// One key of a hive. Subkeys and values keep the order they were created in
// and the letter case they were created with; lookups ignore ASCII case.
class Key {
  public:
    explicit Key(std::string name = {}) : name_(std::move(name)) {}

    const std::string& name() const { return name_; }

    Key* subkey(std::string_view name) const;
    Key& ensureSubkey(const std::string& name);
    bool removeSubkey(std::string_view name);
    const std::vector<std::unique_ptr<Key>>& subkeys() const { return subkeys_; }

    const RegValue* value(std::string_view name) const;
    void setValue(const std::string& name, const RegValue& value);
    void removeValue(std::string_view name);
    const std::vector<std::pair<std::string, RegValue>>& values() const { return values_; }

    // Follows the path; null when a key on the way is missing.
    Key* find(const std::vector<std::string>& path);
    // Creates the missing keys along the path.
    Key& ensure(const std::vector<std::string>& path);

  private:
    void reindexSubkeys();
    void reindexValues();

    std::string name_;
    std::vector<std::unique_ptr<Key>> subkeys_;
    std::unordered_map<std::string, std::size_t> subkeyIndex_;
    std::vector<std::pair<std::string, RegValue>> values_;
    std::unordered_map<std::string, std::size_t> valueIndex_;
};

struct ParseResult {
    std::unique_ptr<Key> root;
    std::optional<std::string> problem;  // "line: what" when the text does not parse
};

// Reads the text of a .reg file for the hive named `rootName`
// ("HKEY_LOCAL_MACHINE"): UTF-8 with or without BOM, or UTF-16LE with BOM;
// CRLF or LF; blank and ';' lines skipped; "[-Key]" and "name"=- honoured.
// In HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT sections land below
// Software\Classes.
ParseResult parseRegText(std::string_view bytes, std::string_view rootName);

// The text regedit exports: header, a section for every key (parents first),
// values in creation order. UTF-8 without BOM, CRLF line ends.
std::string formatRegText(const Key& root, std::string_view rootName);

// The same text for one key and everything below it, `fullPath` naming the
// key from its root ("HKEY_CURRENT_USER\\Software"), as regedit exports a key.
std::string formatRegKey(const Key& key, std::string_view fullPath);

// Names and texts the file syntax can hold (no line breaks in names).
bool isStorableName(std::string_view name);

}  // namespace kestrune::platform::reg
