// kestrune-reg: reads and writes Kestrune's registry store from the command
// line, through the same store code the program uses.

#include <cstdint>
#include <cstdio>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AsciiCase.h"
#include "platform/Console.h"
#include "platform/Errors.h"
#include "platform/KeyPath.h"
#include "platform/Paths.h"
#include "platform/RegImport.h"
#include "platform/RegText.h"
#include "platform/Registry.h"

namespace {

using namespace kestrune::platform;

// Joined by usage() with the store's own description and kExitStatus; the text is shown for --help
// and after each usage error.
constexpr const char* kUsage =
    "usage: kestrune-reg get KEY [NAME]\n"
    "       kestrune-reg set KEY NAME TYPE DATA\n"
    "       kestrune-reg delete KEY [NAME]\n"
    "       kestrune-reg export KEY\n"
    "       kestrune-reg import FILE\n"
    "       kestrune-reg --help\n"
    "\n"
    "KEY is a root and a key path, as in HKLM\\Software\\Nalvor. Roots:\n"
    "HKLM or HKEY_LOCAL_MACHINE, HKCU or HKEY_CURRENT_USER, HKCR or\n"
    "HKEY_CLASSES_ROOT. NAME \"\" or @ is the key's default value.\n"
    "\n"
    "get     prints the value: text as it is, a dword in decimal, other data\n"
    "        as comma-separated hex bytes; without NAME, the value names.\n"
    "set     creates the key where it is missing and sets the value. TYPE is\n"
    "        string, dword (decimal or 0x hex) or binary (hex bytes, commas\n"
    "        and blanks allowed: 01,02,ff).\n"
    "delete  without NAME deletes the key with all its subkeys.\n"
    "export  prints the key and its subkeys in .reg syntax.\n"
    "import  applies a .reg file as regedit does (UTF-16 or UTF-8): its\n"
    "        sections create keys, [-KEY] deletes one, \"NAME\"=- a value. A\n"
    "        file that does not parse changes nothing.\n"
    "\n";

constexpr const char* kExitStatus =
    "\n"
    "Exit status: 0 done, 1 no such key or value, 2 wrong use,\n"
    "3 the store refused the change or could not be read. A change waits at\n"
    "most three seconds for another program that holds the store; then it is\n"
    "refused and writes nothing.\n";

std::string usage() {
    return kUsage + RegistryStore::description() + kExitStatus;
}

// These are the process exit codes, which main and every Tool method return.
enum Exit { kDone = 0, kMissing = 1, kWrongUse = 2, kRefused = 3 };

struct KeyName {
    RootKey root;
    std::string rootName;  // the full name, as .reg files spell it
    std::string path;
};

struct Root {
    const char* shortName;
    const char* fullName;
    RootKey root;
};

constexpr Root kRoots[] = {
    {"HKLM", "HKEY_LOCAL_MACHINE", RootKey::LocalMachine},
    {"HKCU", "HKEY_CURRENT_USER", RootKey::CurrentUser},
    {"HKCR", "HKEY_CLASSES_ROOT", RootKey::ClassesRoot},
};

class UsageError {
  public:
    explicit UsageError(std::string text) : text_(std::move(text)) {}
    const std::string& text() const { return text_; }

  private:
    std::string text_;
};

// The first part is matched against the short and full root names, ignoring ASCII case, and the
// parts after it become the path. For example, "hkcu\Software\X" gives CurrentUser, the name
// "HKEY_CURRENT_USER" and the rest joined by joinKeyPath. Empty text or an unknown root throws
// UsageError, which ends in exit 2.
KeyName parseKey(const std::string& text) {
    auto parts = splitKeyPath(text);
    if (!parts.empty()) {
        for (const Root& root : kRoots) {
            if (equalsIgnoringAsciiCase(parts.front(), root.shortName) ||
                equalsIgnoringAsciiCase(parts.front(), root.fullName)) {
                parts.erase(parts.begin());
                return {root.root, root.fullName, joinKeyPath(parts)};
            }
        }
    }
    throw UsageError("'" + text + "' does not start with HKLM, HKCU or HKCR");
}

// "@" and "" both name the key's default value, which the store addresses by the empty name.
std::string valueName(const std::string& text) {
    return text == "@" ? std::string() : text;
}

// Case is folded first, so 'A' and 'a' both give 10; any other character gives -1.
int hexDigit(char c) {
    c = lowerAscii(c);
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// Commas and blanks are skipped anywhere, even inside a pair, so "0 1,f f" gives {0x01, 0xff}.
// Digits pair high then low, so "01,02,ff" gives 1, 2, 255. A digit left over throws, and text
// with no digits gives no bytes.
std::vector<std::uint8_t> parseHexBytes(const std::string& text) {
    std::vector<std::uint8_t> bytes;
    int high = -1;
    for (char c : text) {
        if (c == ',' || c == ' ') continue;
        const int digit = hexDigit(c);
        if (digit < 0) throw UsageError("'" + text + "' is not hex bytes");
        if (high < 0) {
            high = digit;
        } else {
            bytes.push_back(static_cast<std::uint8_t>(high * 16 + digit));
            high = -1;
        }
    }
    if (high >= 0) throw UsageError("'" + text + "' has an odd number of hex digits");
    return bytes;
}

std::uint32_t parseDword(const std::string& text) {
    // The 0x prefix counts only when more characters follow, so a bare "0x" is read as decimal and
    // fails on the 'x'.
    const bool hex = text.size() > 2 && text[0] == '0' && lowerAscii(text[1]) == 'x';
    const std::string digits = hex ? text.substr(2) : text;
    std::uint64_t number = 0;
    if (digits.empty()) throw UsageError("'" + text + "' is not a dword");
    for (char c : digits) {
        const int digit = hex ? hexDigit(c) : (c >= '0' && c <= '9' ? c - '0' : -1);
        if (digit < 0) throw UsageError("'" + text + "' is not a dword");
        // The check after each digit keeps the 64-bit sum below 2^32 * 16, so it never wraps.
        // "4294967296" fails at its last digit, while leading zeros and 0xFFFFFFFF pass.
        number = number * (hex ? 16 : 10) + static_cast<std::uint64_t>(digit);
        if (number > 0xFFFFFFFFu) throw UsageError("'" + text + "' does not fit in a dword");
    }
    return static_cast<std::uint32_t>(number);
}

RegValue parseValue(const std::string& type, const std::string& data) {
    RegValue value;
    if (type == "string") {
        // Only the text is set here; the type stays whatever RegValue holds by default.
        value.text = data;
    } else if (type == "dword") {
        value.type = ValueType::DWord;
        value.dword = parseDword(data);
    } else if (type == "binary") {
        value.type = ValueType::Binary;
        value.bytes = parseHexBytes(data);
    } else {
        throw UsageError("unknown type '" + type + "' (string, dword or binary)");
    }
    return value;
}

// Lowercase two-digit pairs joined by commas: {1, 255} gives "01,ff". The 4-byte buffer holds the
// two digits and the terminator.
std::string hexText(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    char pair[4];
    for (std::uint8_t byte : bytes) {
        std::snprintf(pair, sizeof pair, "%02x", byte);
        if (!out.empty()) out += ',';
        out += pair;
    }
    return out;
}

// Types other than string and dword print as hex bytes, the same form that set takes for binary.
std::string shown(const RegValue& value) {
    switch (value.type) {
        case ValueType::String:
            return value.text;
        case ValueType::DWord:
            return std::to_string(value.dword);
        case ValueType::Binary:
        case ValueType::Other:
            return hexText(value.bytes);
    }
    return {};
}

class Tool {
  public:
    explicit Tool(RegistryStore& store) : store_(store) {}

    int get(const KeyName& key, const std::optional<std::string>& name) {
        // The hive check runs first, so a key inside a file that failed to parse is reported as
        // unreadable (exit 3), not as missing.
        if (unreadable(key)) return unread(key);
        if (!store_.keyExists(key.root, key.path)) return missing(key, "no such key");
        if (!name) {
            for (const auto& each : store_.valueNames(key.root, key.path))
                std::cout << (each.empty() ? "@" : each) << '\n';
            return kDone;
        }
        const auto value = store_.value(key.root, key.path, valueName(*name));
        if (!value) return missing(key, "no value '" + *name + "'");
        std::cout << shown(*value) << '\n';
        return kDone;
    }

    int set(const KeyName& key, const std::string& name, const RegValue& value) {
        // The || stops at a failed createKey, so setValue is never tried on a key that could not
        // be made; either failure gives exit 3.
        if (!store_.createKey(key.root, key.path) ||
            !store_.setValue(key.root, key.path, valueName(name), value))
            return refused(key, "the value was not set");
        return kDone;
    }

    int remove(const KeyName& key, const std::optional<std::string>& name) {
        if (unreadable(key)) return unread(key);
        if (!store_.keyExists(key.root, key.path)) return missing(key, "no such key");
        if (name) {
            // Checking first makes a missing value exit 1, not a refusal with exit 3.
            if (!store_.value(key.root, key.path, valueName(*name)))
                return missing(key, "no value '" + *name + "'");
            if (!store_.deleteValue(key.root, key.path, valueName(*name)))
                return refused(key, "the value was not deleted");
            return kDone;
        }
        // Absent also maps to exit 1; only Denied reaches the refusal after the switch.
        switch (store_.deleteKey(key.root, key.path)) {
            case DeleteOutcome::Deleted:
                return kDone;
            case DeleteOutcome::Absent:
                return missing(key, "no such key");
            case DeleteOutcome::Denied:
                break;
        }
        return refused(key, "the key was not deleted");
    }

    int exportKey(const KeyName& key) {
        if (unreadable(key)) return unread(key);
        const auto copy = copyStoreKey(store_, key.root, key.path);
        if (!copy) return missing(key, "no such key");
        // For example, HKEY_CURRENT_USER with "Software\X" gives "HKEY_CURRENT_USER\Software\X"; a
        // bare root has no separator added.
        std::string fullPath = key.rootName;
        if (!key.path.empty()) fullPath += '\\' + key.path;
        std::cout << reg::formatRegKey(*copy, fullPath);
        return kDone;
    }

    int importFile(const std::string& file) {
        const auto bytes = readRegularFile(file);
        // A file that cannot be read is exit 1, like a missing key, and the store is left alone.
        if (!bytes) {
            std::cerr << "kestrune-reg: " << file << ": not a file that can be read\n";
            return kMissing;
        }
        const ImportResult result = importRegText(store_, *bytes);
        if (result.done) return kDone;
        std::cerr << "kestrune-reg: " << file << ":" << result.problem << '\n';
        // Every problem the store reports is listed, not only those of one hive, since a file may
        // touch any root.
        for (const auto& problem : store_.problems()) std::cerr << "  " << problem << '\n';
        return kRefused;
    }

  private:
    // The files that did not parse among those the key is read from: under
    // HKEY_CLASSES_ROOT the user's classes and the machine's.
    std::vector<std::string> problemsOf(const KeyName& key) const {
        // Problems are matched on the hive name plus ':', so a file whose name only starts with
        // another's does not match it.
        std::vector<std::string> hives{store_.hiveFile(key.root)};
        if (key.root == RootKey::ClassesRoot)
            hives.push_back(store_.hiveFile(RootKey::CurrentUser));
        std::vector<std::string> found;
        for (const auto& problem : store_.problems())
            for (const auto& hive : hives)
                if (problem.starts_with(hive + ':')) found.push_back(problem);
        return found;
    }

    bool unreadable(const KeyName& key) const { return !problemsOf(key).empty(); }

    static void say(const KeyName& key, const std::string& what) {
        std::cerr << "kestrune-reg: " << key.rootName << (key.path.empty() ? "" : "\\") << key.path
                  << ": " << what << '\n';
    }

    int missing(const KeyName& key, const std::string& what) {
        say(key, what);
        return kMissing;
    }

    // Unreadable is exit 3, the store-failure code, because the key's absence cannot be told
    // apart.
    int unread(const KeyName& key) {
        say(key, "the store could not be read");
        for (const auto& problem : problemsOf(key)) std::cerr << "  " << problem << '\n';
        return kRefused;
    }

    int refused(const KeyName& key, const std::string& what) {
        say(key, what);
        // Another program that held the store too long, or a file that
        // could not be written.
        if (!store_.lastRefusal().empty()) std::cerr << "  " << store_.lastRefusal() << '\n';
        for (const auto& problem : store_.problems()) std::cerr << "  " << problem << '\n';
        // The administrator hint appears only when nothing else explains the refusal and the store
        // says the key may not be changed.
        if (store_.lastRefusal().empty() && store_.problems().empty() &&
            !store_.mayChange(key.root, key.path)) {
            std::cerr << "  " << needsAdministratorText(fullKeyName(key.root, key.path)) << '\n';
            if (const std::string detail = store_.deniedDetail(key.root); !detail.empty())
                std::cerr << "  " << detail << '\n';
        }
        return kRefused;
    }

    RegistryStore& store_;
};

int run(const std::vector<std::string>& args) {
    // args holds the arguments after the program name; help counts only as the first one.
    if (args.empty()) throw UsageError("no command given");
    if (args[0] == "--help" || args[0] == "-h") {
        std::cout << usage();
        return kDone;
    }
    const std::string& command = args[0];
    const auto count = args.size();
    // NAME is present only when there are exactly three arguments: command, KEY and NAME.
    auto optionalName = [&]() -> std::optional<std::string> {
        return count == 3 ? std::optional(args[2]) : std::nullopt;
    };
    // The store is opened only after the help check, so --help works without touching it.
    RegistryStore store(Paths::fromEnvironment({}).configDir);
    Tool tool(store);
    if (command == "get" && (count == 2 || count == 3))
        return tool.get(parseKey(args[1]), optionalName());
    if (command == "set" && count == 5)
        return tool.set(parseKey(args[1]), args[2], parseValue(args[3], args[4]));
    if (command == "delete" && (count == 2 || count == 3))
        return tool.remove(parseKey(args[1]), optionalName());
    if (command == "export" && count == 2) return tool.exportKey(parseKey(args[1]));
    if (command == "import" && count == 2) return tool.importFile(args[1]);
    // A known command with a wrong count gets its own message; anything else is an unknown
    // command.
    if (command == "get" || command == "set" || command == "delete" || command == "export" ||
        command == "import")
        throw UsageError("wrong number of arguments for " + command);
    throw UsageError("unknown command '" + command + "'");
}

}  // namespace

int main(int argc, char** argv) {
    // The console is set to UTF-8 before anything is printed.
    kestrune::platform::useUtf8Console();
    try {
        return run(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const UsageError& error) {
        // Usage errors, including those from parsing KEY or DATA, print the full usage and exit 2.
        std::cerr << "kestrune-reg: " << error.text() << "\n\n" << usage();
        return kWrongUse;
    } catch (const std::exception& error) {
        std::cerr << "kestrune-reg: " << error.what() << '\n';
        return kRefused;
    }
}
