#pragma once

// Back-end contract: the registry. Each back end supplies the whole
// RegistryStore class (posix/RegistryStore.cpp keeps two .reg files; a
// Windows back end uses the real registry). Registry, the accessor the
// commands use, is portable (Registry.cpp) and reaches the store only through
// RegistryStore's public functions.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kestrune::platform {

enum class RootKey { ClassesRoot, CurrentUser, LocalMachine };

// Other: a type this program does not use (REG_EXPAND_SZ, REG_MULTI_SZ,
// REG_QWORD, ...), kept as its raw bytes so that it survives a rewrite.
enum class ValueType { String, Binary, DWord, Other };

struct RegValue {
    ValueType type = ValueType::String;
    std::string text;                 // String
    std::vector<std::uint8_t> bytes;  // Binary, Other
    std::uint32_t dword = 0;          // DWord
    std::uint32_t otherType = 0;      // Other: the registry type number

    bool operator==(const RegValue&) const = default;
};

enum class DeleteOutcome {
    Deleted,  // the key and everything below it are gone
    Absent,   // there was no such key
    Denied,   // the key exists but may not be changed
};

// Told while a change waits for another program that holds the store (on
// POSIX the lock file beside a hive), so that a window can go on painting.
class StoreWaitListener {
  public:
    virtual ~StoreWaitListener() = default;
    // Again and again while the wait lasts, a few milliseconds apart.
    virtual void waiting() = 0;
    // Once when the wait is over, whether the store came free or not.
    virtual void waitEnded() = 0;
};

// The persistent store behind every registry accessor: on POSIX two `.reg`
// files (machine.reg for HKEY_LOCAL_MACHINE, user.reg for HKEY_CURRENT_USER)
// in one folder. Key paths are backslash-separated, relative to the root, and
// compare without regard to case. HKEY_CLASSES_ROOT reads and writes
// HKEY_LOCAL_MACHINE\Software\Classes. Every change is one transaction on the
// file; other processes' changes are picked up before each operation.
class RegistryStore {
  public:
    // `folder`: where the store keeps its data (the POSIX back end's folder
    // of .reg files); a back end over a real registry may use it to keep
    // tests apart or ignore it.
    explicit RegistryStore(std::string folder);
    ~RegistryStore();
    RegistryStore(const RegistryStore&) = delete;
    RegistryStore& operator=(const RegistryStore&) = delete;

    // Where the store keeps a root's data: on POSIX the store folder and the
    // hive's .reg file. Storage details for tests and tools of that back end.
    const std::string& folder() const;
    std::string hiveFile(RootKey root) const;

    // False when the root's data may not be changed at all: on POSIX the
    // hive's file may not be written or did not parse.
    bool writable(RootKey root) const;

    bool keyExists(RootKey root, const std::string& path) const;
    // Why an existing key cannot be read (the system's reason, where the
    // user's rights deny it); empty when it can, or when there is no such
    // key. On POSIX every key of a hive that was read can be read.
    std::string readProblem(RootKey root, const std::string& path) const;
    // True when the key exists and opens for reading and every change: on
    // POSIX any key of a writable hive, on Windows what the system's access
    // rights allow for that key.
    bool opensForFullAccess(RootKey root, const std::string& path) const;
    // Whether the user's rights allow changing the key: setting its values
    // and creating it, or keys below it, where missing. On POSIX whether the
    // hive's file may be written; on Windows the rights of the key or, where
    // it is missing, of its nearest existing ancestor.
    bool mayChange(RootKey root, const std::string& path) const;
    // What else a message about a change refused to the user names: on POSIX
    // the hive's file that may not be written; empty on Windows, where each
    // key has rights of its own.
    std::string deniedDetail(RootKey root) const;
    // Creates every missing key along the path; false when not writable.
    bool createKey(RootKey root, const std::string& path);
    std::optional<RegValue> value(RootKey root, const std::string& path,
                                  const std::string& name) const;
    // False when the key is missing or the hive is not writable.
    bool setValue(RootKey root, const std::string& path, const std::string& name,
                  const RegValue& value);
    // True when the value existed and is gone.
    bool deleteValue(RootKey root, const std::string& path, const std::string& name);
    // Names as created, in the order they were created; "" is the default value.
    std::vector<std::string> valueNames(RootKey root, const std::string& path) const;
    std::vector<std::string> subkeyNames(RootKey root, const std::string& path) const;
    // Deletes the key with all its subkeys.
    DeleteOutcome deleteKey(RootKey root, const std::string& path);

    // Files that did not parse, as "file:line: what"; such a hive reads as
    // empty, refuses changes and is never overwritten.
    std::vector<std::string> problems() const;

    // A change waits at most this long for another program that holds the
    // store; then it is refused, and nothing is written.
    static constexpr std::chrono::milliseconds kDefaultWaitLimit{3000};
    void setWaitLimit(std::chrono::milliseconds limit) { waitLimit_ = limit; }
    std::chrono::milliseconds waitLimit() const { return waitLimit_; }
    void setWaitListener(StoreWaitListener* listener) { waitListener_ = listener; }
    StoreWaitListener* waitListener() const { return waitListener_; }
    // Why the last change (createKey, setValue, deleteValue, deleteKey) was
    // refused where the store as a whole was the reason, naming its file:
    // another program held it longer than the wait limit, or the file could
    // not be written. Empty otherwise.
    const std::string& lastRefusal() const { return lastRefusal_; }
    // Whether the last change was refused because its file could not be
    // written (a full disk, a refused write): lastRefusal() then says which
    // file and why, in one clause.
    bool lastWriteFailed() const { return lastWriteFailed_; }

    // Where a store of this back end keeps its data, in words for a user
    // (the store tool's help).
    static std::string description();

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
    std::chrono::milliseconds waitLimit_ = kDefaultWaitLimit;
    StoreWaitListener* waitListener_ = nullptr;
    std::string lastRefusal_;  // set by the back end
    bool lastWriteFailed_ = false;
};

// "HKEY_LOCAL_MACHINE", ...
const char* rootKeyName(RootKey root);
// The root's name and the path below it: "HKEY_LOCAL_MACHINE\Software\Nalvor".
std::string fullKeyName(RootKey root, const std::string& path);

// An accessor with the semantics the commands rely on (root key, one open
// key, relative paths). Opening a key asks for reading only; a write asks for
// the right to change when it is made, so a key the user may only read opens
// and reads. Text is UTF-8; bytes that are not UTF-8 are kept as they are,
// and text no registry can hold exactly is refused.
class Registry {
  public:
    explicit Registry(RegistryStore& store);

    void setRootKey(RootKey root);
    RootKey rootKey() const;

    // A path without a leading backslash is taken below the open key, or below
    // the root when none is open; an empty path opens that base key itself.
    // False when the key is missing (and could not be created).
    bool openKey(const std::string& path, bool canCreate);
    void closeKey();
    bool hasCurrentKey() const;
    const std::string& currentPath() const;

    bool valueExists(const std::string& name) const;
    // The empty text when missing; throws Error "Invalid data type for '%s'"
    // for a value that is not a string.
    std::string readString(const std::string& name) const;
    // Throw AccessDenied, naming the key, when the user's rights refuse the
    // write (or the creation of the key opened before it); Error naming the
    // value, its key and the store's file when that file could not be
    // written; Error "Failed to set data for '%s'" when no key is open or the
    // write is refused otherwise.
    void writeString(const std::string& name, const std::string& text);
    void writeBinary(const std::string& name, const std::vector<std::uint8_t>& bytes);
    std::vector<std::string> getValueNames() const;
    // Relative to the open key (or the root), with all subkeys.
    DeleteOutcome deleteKey(const std::string& path);
    // Deletes as deleteKey: Deleted, or Absent when there was no such key.
    // Throws AccessDenied when the user's rights refuse it, and Error
    // "Failed to delete key '%s'" (with the store's reason) when it is
    // refused otherwise.
    DeleteOutcome deleteKeyOrFail(const std::string& path);

    // Why the last open, write or delete was refused, where the store tells:
    // a name or text it cannot hold, the "file:line: what" of a store that
    // did not parse, or a store another program held too long. Empty
    // otherwise.
    const std::string& refusal() const;
    // The key whose creation the user's rights refused at the last open
    // (its path below the root); empty otherwise.
    const std::string& deniedKey() const;
    // The AccessDenied text for a key below the root.
    std::string deniedMessage(const std::string& path) const;

  private:
    std::string resolve(const std::string& path) const;
    void noteRefusal(const std::string& path, bool creating);
    // Whether the store refuses changes of the key because of the user's
    // rights, rather than for a reason of its own.
    bool deniedToUser(const std::string& path) const;
    void refuseUnholdable(const std::string& name, const std::string& text);
    [[noreturn]] void failedToSet(const std::string& name) const;
    [[noreturn]] void failedToSetIn(const std::string& name);

    RegistryStore& store_;
    RootKey root_ = RootKey::CurrentUser;
    std::string current_;
    bool open_ = false;
    std::string refusal_;
    std::string denied_;
    // What was not changed because the store's file could not be written, as
    // a sentence; empty otherwise.
    std::string notWritten_;
};

}  // namespace kestrune::platform
