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
// and the letter case they were created with; lookups fold case as Windows
// does (Unicode simple case folding).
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

// One change that a line of a .reg file asks for, in the order of the lines.
struct RegEdit {
    enum class Kind {
        OpenKey,     // [Key]: created where missing; the values below go to it
        DeleteKey,   // [-Key]: with all its subkeys
        SetValue,    // "name"=data
        DeleteValue  // "name"=-
    };
    Kind kind = Kind::OpenKey;
    std::string root;               // keys: the section's top as written (HKEY_CURRENT_USER)
    std::vector<std::string> path;  // keys: below the top
    std::string name;               // values: "" is the default value
    RegValue value;                 // SetValue
    std::size_t line = 0;
};

struct EditsResult {
    std::vector<RegEdit> edits;
    std::optional<std::string> problem;  // "line: what" when the text does not parse
};

// Reads the text of a .reg file (encodings and syntax as parseRegText) into
// its edits, whatever roots its sections name.
EditsResult parseRegEdits(std::string_view bytes);

// Builds the text of a .reg file as regedit exports it (UTF-16LE with BOM,
// CRLF), section by section; regedit and the store import it as it stands.
class RegTextWriter {
  public:
    RegTextWriter();

    // [-fullPath]: the key goes with everything below it.
    void deleteKey(std::string_view fullPath);
    // [fullPath]: the values that follow are set in it.
    void openKey(std::string_view fullPath);
    void setValue(const std::string& name, const RegValue& value);
    // "name"=-
    void deleteValue(const std::string& name);
    // The key and everything below it, as an export writes them.
    void tree(std::string_view fullPath, const Key& key);

    std::string bytes() const;

  private:
    std::string text_;
};

// Reads the text of a .reg file for the hive named `rootName`
// ("HKEY_LOCAL_MACHINE"): UTF-8 with or without BOM, or UTF-16LE with BOM;
// CRLF or LF; blank and ';' lines skipped; "[-Key]" and "name"=- honoured;
// "\n" in quoted text is a line feed. Key names longer than Windows allows
// and text that no registry holds as it stands are problems of their line.
// In HKEY_LOCAL_MACHINE, HKEY_CLASSES_ROOT sections land below
// Software\Classes.
ParseResult parseRegText(std::string_view bytes, std::string_view rootName);

// The text regedit exports: header, a section for every key (parents first),
// values in creation order. UTF-16LE with BOM and CRLF line ends, as regedit
// writes it; bytes that are not UTF-8 travel as escaped surrogates.
std::string formatRegText(const Key& root, std::string_view rootName);

// The same text for one key and everything below it, `fullPath` naming the
// key from its root ("HKEY_CURRENT_USER\\Software"), as regedit exports a key,
// but in UTF-8 for a terminal.
std::string formatRegKey(const Key& key, std::string_view fullPath);

// Value and key names the file syntax can hold (no line breaks or NULs).
bool isStorableName(std::string_view name);

}  // namespace kestrune::platform::reg
