/*
 * Reads and writes .reg text. parseRegEdits decodes the bytes by their byte-order mark, and
 * EditReader turns the lines into a list of RegEdit records, refusing the whole text at the first
 * bad line. parseRegText replays those edits into a Key tree below one root. Key keeps subkeys and
 * values in insertion order in vectors, with maps from folded names to positions that are rebuilt
 * after each removal. Output goes through appendSection and appendValueLine; RegTextWriter builds
 * a file section by section and hands it out as UTF-16LE with a byte-order mark.
 */
#include "platform/RegText.h"

#include <algorithm>
#include <cstdio>
#include <variant>

#include "platform/AsciiCase.h"
#include "platform/CaseFold.h"
#include "platform/KeyPath.h"
#include "platform/LittleEndian.h"
#include "platform/RegRules.h"
#include "platform/Utf.h"

namespace kestrune::platform::reg {

namespace {

// Must be the first non-blank line of every parsed text, and it begins all written text.
constexpr std::string_view kHeader = "Windows Registry Editor Version 5.00";
constexpr std::string_view kClassesRoot = "HKEY_CLASSES_ROOT";
constexpr std::string_view kLocalMachine = "HKEY_LOCAL_MACHINE";
constexpr std::string_view kLineEnd = "\r\n";
// regedit keeps exported lines within 80 columns.
constexpr std::size_t kLineWidth = 80;

// Registry type numbers, as written in "hex(N):".
constexpr std::uint32_t kRegSz = 1;
// Also the type of a plain "hex:" line.
constexpr std::uint32_t kRegBinary = 3;
constexpr std::uint32_t kRegDword = 4;

// Strips spaces and tabs at both ends; an all-blank text gives an empty view.
std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = lowerAscii(c);
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// At most eight digits, so the value fits in 32 bits: "ffffffff" passes, while "100000000" and an
// empty text fail. No sign and no "0x" prefix are accepted.
std::optional<std::uint32_t> parseHexNumber(std::string_view text) {
    if (text.empty() || text.size() > 8) return std::nullopt;
    std::uint32_t number = 0;
    for (char c : text) {
        const int digit = hexDigit(c);
        if (digit < 0) return std::nullopt;
        number = number * 16 + static_cast<std::uint32_t>(digit);
    }
    return number;
}

// --- UTF-8 / UTF-16LE ---------------------------------------------------

// Escaped units give back the bytes that were not UTF-8 (see bytesToUtf16).
std::string utf16leToUtf8(std::string_view bytes) {
    // The UTF-16LE bytes are paired into units and converted back to internal text.
    return utf16ToBytes(
        utf16leUnits({reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()}));
}

// Each unit is written low byte first.
std::vector<std::uint8_t> utf8ToUtf16le(std::string_view text) {
    std::vector<std::uint8_t> bytes;
    for (const char16_t unit : bytesToUtf16(text)) {
        bytes.push_back(static_cast<std::uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(unit >> 8));
    }
    return bytes;
}

// --- values ---------------------------------------------------------------

RegValue typedValue(std::uint32_t type, std::vector<std::uint8_t> bytes) {
    // A type that does not fit its data falls through to Other with the type kept: hex(4) with 2
    // bytes, or hex(1) with an odd byte count, stays raw. Example: hex(1):41,00,00,00 gives the
    // string "A".
    RegValue value;
    if (type == kRegBinary) {
        value.type = ValueType::Binary;
        value.bytes = std::move(bytes);
    } else if (type == kRegDword && bytes.size() == 4) {
        value.type = ValueType::DWord;
        value.dword = le32(bytes.data());
    } else if (type == kRegSz && bytes.size() % 2 == 0) {
        std::string_view raw(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        // Only one terminating NUL unit is removed; any further ones stay in the text.
        if (raw.size() >= 2 && raw.substr(raw.size() - 2) == std::string_view("\0\0", 2))
            raw.remove_suffix(2);
        value.type = ValueType::String;
        value.text = utf16leToUtf8(raw);
    } else {
        value.type = ValueType::Other;
        value.otherType = type;
        value.bytes = std::move(bytes);
    }
    return value;
}

// A string with a carriage return or a NUL cannot stand between quotes;
// regedit takes it as REG_SZ in hex form. A line feed is written "\n", as
// Wine's regedit exports it.
bool needsHexForm(std::string_view text) {
    // Such text is written as hex(1) by appendValueLine, so quoted never has to express a CR or a
    // NUL in value text.
    return text.find_first_of(std::string_view("\r\0", 2)) != std::string_view::npos;
}

// Backslash and double quote are escaped, and a line feed becomes \n, the reverse of readQuoted.
std::string quoted(std::string_view text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        if (c == '\\' || c == '"') out += '\\';
        out += c;
    }
    out += '"';
    return out;
}

// `lineStart` is where the current line began in `out`.
void appendHex(std::string& out, std::size_t lineStart, std::string_view prefix,
               const std::vector<std::uint8_t>& bytes) {
    // Two lower-case digits per byte, separated by commas, with no comma after the last byte.
    static constexpr char kDigits[] = "0123456789abcdef";
    out += prefix;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        out += kDigits[bytes[i] >> 4];
        out += kDigits[bytes[i] & 0x0F];
        if (i + 1 == bytes.size()) break;
        out += ',';
        // Break when the next "xx," and the continuation mark would not fit.
        if (out.size() - lineStart + 4 > kLineWidth) {
            // out.size() - lineStart is the column reached. Adding 4 for "xx," and the backslash,
            // a line at column 77 breaks. The new line starts after the CRLF, and its two-space
            // indent counts toward the width.
            out += '\\';
            out += kLineEnd;
            lineStart = out.size();
            out += "  ";
        }
    }
}

void appendValueLine(std::string& out, const std::string& name, const RegValue& value) {
    // Taken before the name is written, so the name's width counts on the first line of hex data.
    const std::size_t lineStart = out.size();
    // The default value, whose name is empty, is written as @.
    out += name.empty() ? std::string("@") : quoted(name);
    out += '=';
    switch (value.type) {
        case ValueType::String:
            if (needsHexForm(value.text)) {
                auto bytes = utf8ToUtf16le(value.text);
                // The terminating NUL unit that typedValue strips is appended here, so the string
                // reads back unchanged.
                bytes.insert(bytes.end(), {0, 0});
                appendHex(out, lineStart, "hex(1):", bytes);
            } else {
                out += quoted(value.text);
            }
            break;
        case ValueType::Binary:
            appendHex(out, lineStart, "hex:", value.bytes);
            break;
        case ValueType::DWord: {
            char buffer[16];
            // Eight lower-case hex digits, the form that parseData reads back through
            // parseHexNumber.
            std::snprintf(buffer, sizeof buffer, "dword:%08x", value.dword);
            out += buffer;
            break;
        }
        case ValueType::Other: {
            char buffer[24];
            // The type number is written in hex, as parseData reads it: type 11 gives "hex(b):".
            std::snprintf(buffer, sizeof buffer, "hex(%x):", value.otherType);
            appendHex(out, lineStart, buffer, value.bytes);
            break;
        }
    }
    out += kLineEnd;
}

std::string header() {
    // The header line followed by one blank line.
    std::string out(kHeader);
    out += kLineEnd;
    out += kLineEnd;
    return out;
}

void appendSection(std::string& out, const std::string& path, const Key& key) {
    out += '[';
    out += path;
    out += ']';
    out += kLineEnd;
    // values() keeps insertion order, so values come out in the order they were set.
    for (const auto& [name, value] : key.values()) appendValueLine(out, name, value);
    out += kLineEnd;
}

void appendTree(std::string& out, const std::string& path, const Key& key) {
    appendSection(out, path, key);
    // Pre-order: a key's section comes before its subkeys' sections, and each subkey's path
    // extends its parent's by a backslash and the subkey's name.
    for (const auto& subkey : key.subkeys()) appendTree(out, path + '\\' + subkey->name(), *subkey);
}

// --- parsing -------------------------------------------------------------

struct Problem {
    std::string what;
};

// The text between quotes at `pos` with \\ and \" unescaped and \n read as
// a line feed; other backslashes stay as written. `pos` ends after the
// closing quote.
std::optional<std::string> readQuoted(std::string_view line, std::size_t& pos) {
    // pos must point at the opening quote. Example: "a\\b\"c" reads as a\b"c, while "\t" keeps
    // both characters. Returns nothing when the line ends before a closing quote.
    std::string out;
    for (++pos; pos < line.size(); ++pos) {
        const char c = line[pos];
        if (c == '"') {
            ++pos;
            return out;
        }
        if (c == '\\' && pos + 1 < line.size() && line[pos + 1] == 'n') {
            ++pos;
            out += '\n';
            continue;
        }
        if (c == '\\' && pos + 1 < line.size() && (line[pos + 1] == '\\' || line[pos + 1] == '"'))
            ++pos;
        out += line[pos];
    }
    return std::nullopt;
}

std::optional<std::vector<std::uint8_t>> parseHexBytes(std::string_view list) {
    // Each token is one or two hex digits, with spaces around it allowed. "01, ff" gives two bytes
    // and an empty list gives no bytes. "01,,02" fails on the empty token, and "100" fails as too
    // long.
    std::vector<std::uint8_t> bytes;
    list = trimmed(list);
    std::size_t start = 0;
    while (start < list.size()) {
        auto end = list.find(',', start);
        const bool last = end == std::string_view::npos;
        if (last) end = list.size();
        const std::string_view token = trimmed(list.substr(start, end - start));
        const auto number = parseHexNumber(token);
        if (!number || token.size() > 2) return std::nullopt;
        bytes.push_back(static_cast<std::uint8_t>(*number));
        start = end + 1;  // a trailing comma ends the list
    }
    return bytes;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           equalsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

// nullopt value: "name"=- (delete the value).
struct Data {
    // A parsed value to set, or empty for "=-", which deletes the value.
    std::optional<RegValue> value;
};

std::variant<Data, Problem> parseData(std::string_view data) {
    data = trimmed(data);
    // Only a lone dash, after trimming, deletes a value.
    if (data == "-") return Data{};
    if (!data.empty() && data.front() == '"') {
        std::size_t pos = 0;
        auto text = readQuoted(data, pos);
        if (!text) return Problem{"missing closing quote"};
        // Nothing but spaces may follow the closing quote.
        if (!trimmed(data.substr(pos)).empty())
            return Problem{"unexpected text after the closing quote"};
        RegValue value;
        value.text = std::move(*text);
        return Data{std::move(value)};
    }
    if (startsWithNoCase(data, "dword:")) {
        const auto number = parseHexNumber(trimmed(data.substr(6)));
        if (!number) return Problem{"bad dword data"};
        RegValue value;
        value.type = ValueType::DWord;
        value.dword = *number;
        return Data{std::move(value)};
    }
    // "hex" without parentheses means REG_BINARY, and "hex(N)" takes N in hex. A missing ')' or a
    // bad number is refused. Any text after "hex" that is neither '(' nor ':' counts as a missing
    // ':'.
    if (startsWithNoCase(data, "hex")) {
        data.remove_prefix(3);
        std::uint32_t type = kRegBinary;
        if (!data.empty() && data.front() == '(') {
            const auto close = data.find(')');
            const auto number = close == std::string_view::npos
                                    ? std::nullopt
                                    : parseHexNumber(data.substr(1, close - 1));
            if (!number) return Problem{"bad hex type"};
            type = *number;
            data.remove_prefix(close + 1);
        }
        if (data.empty() || data.front() != ':') return Problem{"missing ':' after hex"};
        auto bytes = parseHexBytes(data.substr(1));
        if (!bytes) return Problem{"bad hex data"};
        // typedValue settles the final type from N and the bytes.
        return Data{typedValue(type, std::move(*bytes))};
    }
    return Problem{"unrecognised value data"};
}

// Reads the lines of a .reg text into the edits they ask for, checking every
// name and text as a store would.
class EditReader {
  public:
    // Blank lines are skipped everywhere, even before the header, but ';' comment lines only count
    // after it. A problem is reported with the first physical line of its logical line.
    EditsResult run(std::string_view text) {
        const auto lines = splitLines(text);
        bool headerSeen = false;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const std::size_t lineNumber = i + 1;
            std::string_view line = trimmed(lines[i]);
            if (line.empty()) continue;
            if (!headerSeen) {
                if (line != kHeader)
                    return failed(lineNumber, "expected \"" + std::string(kHeader) + "\"");
                headerSeen = true;
                continue;
            }
            if (line.front() == ';') continue;
            std::string logical(line);
            if (line.front() == '"' || line.front() == '@') {
                while (!logical.empty() && logical.back() == '\\') {
                    if (++i == lines.size() || trimmed(lines[i]).empty())
                        return failed(lineNumber, "continuation line missing");
                    logical.pop_back();
                    logical += trimmed(lines[i]);
                }
            }
            if (auto problem = handle(logical, lineNumber))
                return failed(lineNumber, problem->what);
        }
        if (!headerSeen) return failed(1, "expected \"" + std::string(kHeader) + "\"");
        return {std::move(edits_), std::nullopt};
    }

  private:
    static std::vector<std::string_view> splitLines(std::string_view text) {
        std::vector<std::string_view> lines;
        std::size_t start = 0;
        // Using <= keeps a last empty line after a trailing line feed, and gives one empty line
        // for empty text. A CR before each line feed is removed, so CRLF and LF texts read alike.
        while (start <= text.size()) {
            auto end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            std::string_view line = text.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            lines.push_back(line);
            start = end + 1;
        }
        return lines;
    }

    // Edits gathered so far are dropped, so a failed read yields no edits.
    static EditsResult failed(std::size_t lineNumber, const std::string& what) {
        return {{}, std::to_string(lineNumber) + ": " + what};
    }

    std::optional<Problem> handle(std::string_view line, std::size_t lineNumber) {
        if (line.front() == '[') return section(line, lineNumber);
        if (line.front() == '"' || line.front() == '@') return valueLine(line, lineNumber);
        return Problem{"unrecognised line"};
    }

    std::optional<Problem> section(std::string_view line, std::size_t lineNumber) {
        // The line is already trimmed and non-empty, so back() is valid.
        if (line.back() != ']') return Problem{"missing ']' at the end of the key"};
        std::string_view inner = line.substr(1, line.size() - 2);
        const bool removal = !inner.empty() && inner.front() == '-';
        if (removal) inner.remove_prefix(1);
        const auto separator = inner.find('\\');
        RegEdit edit;
        edit.kind = removal ? RegEdit::Kind::DeleteKey : RegEdit::Kind::OpenKey;
        // The root is the text before the first backslash; the rest, from that backslash on, is
        // split into key names.
        edit.root = std::string(inner.substr(0, separator));
        edit.path = splitKeyPath(separator == std::string_view::npos ? std::string_view{}
                                                                     : inner.substr(separator));
        edit.line = lineNumber;
        if (edit.path.size() > kMaxKeyDepth) return Problem{"key path too deep"};
        for (const std::string& part : edit.path)
            if (auto problem = keyNameProblem(part)) return Problem{*problem};
        // A removal naming only a root, such as "[-HKEY_CURRENT_USER]", is refused.
        if (removal && edit.path.empty()) return Problem{"the root key cannot be deleted"};
        // After an added key, value lines apply to it; after a removal, they are skipped until the
        // next section.
        keyOpen_ = !removal;
        skipping_ = removal;
        edits_.push_back(std::move(edit));
        return std::nullopt;
    }

    std::optional<Problem> valueLine(std::string_view line, std::size_t lineNumber) {
        // For "@" the name stays empty and reading continues after the '@'.
        std::size_t pos = 1;
        std::string name;
        if (line.front() == '"') {
            pos = 0;
            auto quotedName = readQuoted(line, pos);
            if (!quotedName) return Problem{"missing closing quote of the value name"};
            name = std::move(*quotedName);
        }
        const std::string_view rest = trimmed(line.substr(pos));
        if (rest.empty() || rest.front() != '=') return Problem{"missing '=' after the value name"};
        auto data = parseData(rest.substr(1));
        if (auto* problem = std::get_if<Problem>(&data)) return *problem;
        // Data and name are checked even when the value will be skipped, so a bad line under
        // "[-Key]" still fails the read.
        if (auto problem = textProblem(name)) return Problem{*problem};
        auto& parsed = std::get<Data>(data).value;
        if (parsed && parsed->type == ValueType::String)
            if (auto problem = textProblem(parsed->text)) return Problem{*problem};
        // keyOpen_ is false both before any section and after a removal; skipping_ tells the two
        // cases apart.
        if (!keyOpen_) {
            if (skipping_) return std::nullopt;
            return Problem{"value before the first key"};
        }
        RegEdit edit;
        edit.kind = parsed ? RegEdit::Kind::SetValue : RegEdit::Kind::DeleteValue;
        edit.name = std::move(name);
        if (parsed) edit.value = std::move(*parsed);
        edit.line = lineNumber;
        edits_.push_back(std::move(edit));
        return std::nullopt;
    }

    std::vector<RegEdit> edits_;
    bool keyOpen_ = false;
    bool skipping_ = false;  // values below a "[-Key]" section are ignored
};

// The path below `rootName` that a section's top and path name, or nothing
// when the section lies outside that root. In HKEY_LOCAL_MACHINE,
// HKEY_CLASSES_ROOT sections land below Software\Classes.
std::optional<std::vector<std::string>> pathBelow(const RegEdit& edit, std::string_view rootName) {
    // Example: with rootName HKEY_LOCAL_MACHINE, [HKEY_CLASSES_ROOT\.txt] gives
    // Software\Classes\.txt. Root names are compared ignoring ASCII case.
    std::vector<std::string> path = edit.path;
    if (equalsIgnoringAsciiCase(rootName, kLocalMachine) &&
        equalsIgnoringAsciiCase(edit.root, kClassesRoot)) {
        path.insert(path.begin(), {"Software", "Classes"});
        return path;
    }
    if (!equalsIgnoringAsciiCase(edit.root, rootName)) return std::nullopt;
    return path;
}

std::string decodedText(std::string_view bytes) {
    // A UTF-16LE byte-order mark means the rest is converted, and a UTF-8 one is dropped. Anything
    // else is taken as the bytes stand.
    if (bytes.size() >= 2 && bytes.substr(0, 2) == "\xFF\xFE")
        return utf16leToUtf8(bytes.substr(2));
    if (bytes.size() >= 3 && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        return std::string(bytes.substr(3));
    return std::string(bytes);
}

}  // namespace

bool isStorableName(std::string_view name) {
    // A name with a CR, LF or NUL could not be written on one .reg line.
    return name.find_first_of(std::string_view("\r\n\0", 3)) == std::string_view::npos;
}

Key* Key::subkey(std::string_view name) const {
    // Lookups go through foldedName, so names that fold alike find the same subkey.
    const auto found = subkeyIndex_.find(foldedName(name));
    return found == subkeyIndex_.end() ? nullptr : subkeys_[found->second].get();
}

Key& Key::ensureSubkey(const std::string& name) {
    // An existing subkey keeps its own spelling.
    if (Key* existing = subkey(name)) return *existing;
    subkeyIndex_.emplace(foldedName(name), subkeys_.size());
    subkeys_.push_back(std::make_unique<Key>(name));
    return *subkeys_.back();
}

bool Key::removeSubkey(std::string_view name) {
    const auto found = subkeyIndex_.find(foldedName(name));
    if (found == subkeyIndex_.end()) return false;
    // Erasing shifts later positions, so the whole index is rebuilt.
    subkeys_.erase(subkeys_.begin() + static_cast<std::ptrdiff_t>(found->second));
    reindexSubkeys();
    return true;
}

const RegValue* Key::value(std::string_view name) const {
    const auto found = valueIndex_.find(foldedName(name));
    // The pointer points into values_, so any later setValue or removeValue may invalidate it.
    return found == valueIndex_.end() ? nullptr : &values_[found->second].second;
}

void Key::setValue(const std::string& name, const RegValue& value) {
    // emplace inserts only when the folded name is new. Otherwise the value is replaced in place,
    // and the name keeps its first spelling and position.
    const auto [slot, added] = valueIndex_.emplace(foldedName(name), values_.size());
    if (added)
        values_.emplace_back(name, value);
    else
        values_[slot->second].second = value;
}

void Key::removeValue(std::string_view name) {
    const auto found = valueIndex_.find(foldedName(name));
    if (found == valueIndex_.end()) return;
    values_.erase(values_.begin() + static_cast<std::ptrdiff_t>(found->second));
    reindexValues();
}

// An empty path gives this key; the first missing part gives nullptr.
Key* Key::find(const std::vector<std::string>& path) {
    Key* key = this;
    for (const auto& part : path) {
        key = key->subkey(part);
        if (!key) return nullptr;
    }
    return key;
}

// Missing parts are created in order, and existing ones are reused.
Key& Key::ensure(const std::vector<std::string>& path) {
    Key* key = this;
    for (const auto& part : path) key = &key->ensureSubkey(part);
    return *key;
}

void Key::reindexSubkeys() {
    subkeyIndex_.clear();
    for (std::size_t i = 0; i < subkeys_.size(); ++i)
        subkeyIndex_.emplace(foldedName(subkeys_[i]->name()), i);
}

void Key::reindexValues() {
    valueIndex_.clear();
    for (std::size_t i = 0; i < values_.size(); ++i)
        valueIndex_.emplace(foldedName(values_[i].first), i);
}

EditsResult parseRegEdits(std::string_view bytes) {
    return EditReader().run(decodedText(bytes));
}

ParseResult parseRegText(std::string_view bytes, std::string_view rootName) {
    EditsResult read = parseRegEdits(bytes);
    // On failure an empty tree is returned together with the problem.
    if (read.problem) return {std::make_unique<Key>(), read.problem};
    auto root = std::make_unique<Key>();
    Key* current = nullptr;
    for (const RegEdit& edit : read.edits) {
        switch (edit.kind) {
            case RegEdit::Kind::OpenKey:
            case RegEdit::Kind::DeleteKey: {
                auto path = pathBelow(edit, rootName);
                if (!path)
                    return {std::make_unique<Key>(),
                            std::to_string(edit.line) + ": key outside " + std::string(rootName)};
                current = nullptr;
                if (edit.kind == RegEdit::Kind::OpenKey) {
                    current = &root->ensure(*path);
                } else if (path->empty()) {
                    return {std::make_unique<Key>(),
                            std::to_string(edit.line) + ": the root key cannot be deleted"};
                } else {
                    const std::string last = path->back();
                    path->pop_back();
                    // A missing parent or key is ignored, since deleting it would change nothing.
                    if (Key* parent = root->find(*path)) parent->removeSubkey(last);
                }
                break;
            }
            case RegEdit::Kind::SetValue:
                // current is set by this point: EditReader emits value edits only after an
                // OpenKey, because it skips values under a removal and refuses them before any
                // key.
                current->setValue(edit.name, edit.value);
                break;
            case RegEdit::Kind::DeleteValue:
                current->removeValue(edit.name);
                break;
        }
    }
    return {std::move(root), std::nullopt};
}

std::string formatRegText(const Key& root, std::string_view rootName) {
    RegTextWriter writer;
    const std::string top(rootName);
    // The root gets a section of its own, named by rootName alone, only when it holds values.
    if (!root.values().empty()) {
        writer.openKey(top);
        for (const auto& [name, value] : root.values()) writer.setValue(name, value);
    }
    for (const auto& subkey : root.subkeys()) writer.tree(top + '\\' + subkey->name(), *subkey);
    // bytes() returns UTF-16LE with a byte-order mark.
    return writer.bytes();
}

// Every writer starts with the header and a blank line.
RegTextWriter::RegTextWriter() : text_(header()) {}

namespace {

// Sections stand apart by one blank line, as regedit writes them.
void endSection(std::string& text) {
    // The header and every appendTree section already end in a blank line, so nothing is added
    // after them; after value lines, one CRLF is added.
    if (!text.ends_with("\r\n\r\n")) text += kLineEnd;
}

}  // namespace

void RegTextWriter::deleteKey(std::string_view fullPath) {
    endSection(text_);
    text_ += "[-";
    text_ += fullPath;
    text_ += ']';
    text_ += kLineEnd;
}

void RegTextWriter::openKey(std::string_view fullPath) {
    endSection(text_);
    text_ += '[';
    text_ += fullPath;
    text_ += ']';
    text_ += kLineEnd;
}

void RegTextWriter::setValue(const std::string& name, const RegValue& value) {
    appendValueLine(text_, name, value);
}

void RegTextWriter::deleteValue(const std::string& name) {
    text_ += name.empty() ? std::string("@") : quoted(name);
    text_ += "=-";
    text_ += kLineEnd;
}

void RegTextWriter::tree(std::string_view fullPath, const Key& key) {
    endSection(text_);
    appendTree(text_, std::string(fullPath), key);
}

std::string RegTextWriter::bytes() const {
    // Works on a copy, so the writer can still be appended to after bytes() is called.
    std::string text = text_;
    endSection(text);
    const auto units = utf8ToUtf16le(text);
    // The UTF-16LE byte-order mark, which decodedText recognises when reading.
    std::string file = "\xFF\xFE";
    file.append(units.begin(), units.end());
    return file;
}

std::string formatRegKey(const Key& key, std::string_view fullPath) {
    // Unlike formatRegText, this returns UTF-8 text with no byte-order mark, and the key's own
    // section is written even when it holds no values.
    std::string out = header();
    appendTree(out, std::string(fullPath), key);
    return out;
}

}  // namespace kestrune::platform::reg
