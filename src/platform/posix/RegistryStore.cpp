#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <thread>

#include "platform/CaseFold.h"
#include "platform/FileSystem.h"
#include "platform/KeyPath.h"
#include "platform/Paths.h"
#include "platform/RegRules.h"
#include "platform/RegText.h"
#include "platform/Registry.h"

namespace kestrune::platform {

namespace {

// Tells whether the file changed since it was read: a rename gives a new
// inode, an edit in place a new size or modification time.
struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    std::int64_t mtimeSeconds = 0;
    long mtimeNanoseconds = 0;

    static FileIdentity of(const struct stat& info) {
        return {info.st_dev, info.st_ino, info.st_size, info.st_mtim.tv_sec, info.st_mtim.tv_nsec};
    }
    bool operator==(const FileIdentity&) const = default;
};

class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    bool close() {
        const int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

  private:
    int fd_;
};

std::string errorText() {
    return std::strerror(errno);
}

bool readAll(int fd, std::string& out) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got == 0) return true;
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) return false;
        out.append(buffer, static_cast<std::size_t>(got));
    }
}

// Root ignores permission bits; a file or folder without any write bit
// counts as read-only for everyone, so that such a store can be made.
bool mayWrite(const std::string& path, bool folder) {
    struct stat info;
    if (::stat(path.c_str(), &info) != 0) return false;
    const bool rightKind = folder ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode);
    return rightKind && (info.st_mode & 0222) != 0 &&
           ::access(path.c_str(), folder ? W_OK | X_OK : W_OK) == 0;
}

// Where the folder would be created: its nearest existing ancestor.
bool mayCreateFolder(const std::string& folder) {
    std::filesystem::path path = std::filesystem::path(folder).lexically_normal();
    if (!path.has_filename()) path = path.parent_path();
    for (;;) {
        const std::string candidate = path.empty() ? "." : path.string();
        struct stat info;
        if (::stat(candidate.c_str(), &info) == 0) return mayWrite(candidate, true);
        if (errno != ENOENT || path.empty() || path == path.parent_path()) return false;
        path = path.parent_path();
    }
}

// How long a change waits for the hive's lock, and who is told meanwhile.
struct LockWait {
    std::chrono::milliseconds limit;
    StoreWaitListener* listener;
};

constexpr std::chrono::milliseconds kLockPoll{20};

std::string durationText(std::chrono::milliseconds duration) {
    const auto ms = duration.count();
    if (ms % 1000 != 0) return std::to_string(ms) + " milliseconds";
    return std::to_string(ms / 1000) + (ms == 1000 ? " second" : " seconds");
}

// flock on a file beside the hive; released when the descriptor closes,
// also when the process dies. Another program may hold it as long as it
// likes: the wait for it is bounded, and the listener is told meanwhile.
class HiveLock {
  public:
    HiveLock(const std::string& path, const LockWait& wait)
        : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666)) {
        if (!fd_) {
            refusal_ = path + ": " + errorText();
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + wait.limit;
        bool waited = false;
        for (;;) {
            if (::flock(fd_.get(), LOCK_EX | LOCK_NB) == 0) break;
            if (errno == EINTR) continue;
            if (errno != EWOULDBLOCK) {
                refusal_ = path + ": " + errorText();
                break;
            }
            const auto now = std::chrono::steady_clock::now();
            if (now >= deadline) {
                refusal_ = busyText(path, wait.limit);
                break;
            }
            waited = true;
            if (wait.listener) wait.listener->waiting();
            std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
                kLockPoll, deadline - std::chrono::steady_clock::now()));
        }
        if (waited && wait.listener) wait.listener->waitEnded();
        if (!refusal_.empty()) fd_.close();
    }
    bool held() const { return static_cast<bool>(fd_); }
    // Why it is not held.
    const std::string& refusal() const { return refusal_; }

  private:
    static std::string busyText(const std::string& lockFile, std::chrono::milliseconds limit) {
        const std::string hive = lockFile.substr(0, lockFile.size() - std::strlen(".lock"));
        return hive + " is in use by another program, which holds " + lockFile +
               ", and did not come free within " + durationText(limit) +
               ": nothing was changed. Try again when that program is done.";
    }

    Descriptor fd_;
    std::string refusal_;
};

enum class Applied { Changed, Unchanged, Refused };

// One .reg file and the tree last read from it.
struct Hive {
    Hive(std::string where, std::string fileName, std::string topName)
        : folder(std::move(where)), file(std::move(fileName)), rootName(std::move(topName)) {}

    std::string folder;
    std::string file;
    std::string rootName;
    std::unique_ptr<reg::Key> root = std::make_unique<reg::Key>();
    std::optional<std::string> problem;
    std::optional<FileIdentity> identity;  // none: the file was absent
    bool loaded = false;
    bool saveFailed = false;  // the last change's file could not be written

    void clear() { root = std::make_unique<reg::Key>(); }

    // Re-reads the file when it changed since it was last read.
    void refresh() {
        struct stat info;
        if (::stat(file.c_str(), &info) != 0) {
            if (errno == ENOENT && isLink()) {
                failed(file + ": symbolic link to a missing file");
            } else if (errno == ENOENT) {
                if (!loaded || identity) forget(std::nullopt);
            } else {
                failed(file + ": " + errorText());
            }
            return;
        }
        if (!S_ISREG(info.st_mode)) return failed(file + ": not a regular file");
        if (loaded && identity == FileIdentity::of(info)) return;
        read();
    }

    void read() {
        // O_NONBLOCK: a FIFO put in the file's place since refresh() must
        // not hold the store up.
        Descriptor fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY));
        if (!fd) {
            if (errno == ENOENT) return forget(std::nullopt);
            return failed(file + ": " + errorText());
        }
        struct stat info;
        std::string bytes;
        if (::fstat(fd.get(), &info) != 0) return failed(file + ": " + errorText());
        if (!S_ISREG(info.st_mode)) return failed(file + ": not a regular file");
        if (!readAll(fd.get(), bytes)) return failed(file + ": " + errorText());
        auto parsed = reg::parseRegText(bytes, rootName);
        root = std::move(parsed.root);
        problem = parsed.problem ? std::optional(file + ":" + *parsed.problem) : std::nullopt;
        identity = FileIdentity::of(info);
        loaded = true;
    }

    void forget(std::optional<FileIdentity> now) {
        clear();
        problem.reset();
        identity = now;
        loaded = true;
    }

    // Reads as empty and is tried again on the next operation.
    void failed(std::string what) {
        clear();
        problem = std::move(what);
        loaded = false;
    }

    bool isLink() const {
        struct stat info;
        return ::lstat(file.c_str(), &info) == 0 && S_ISLNK(info.st_mode);
    }

    // A hive that is a symbolic link is written beside its target, so the
    // folder that must allow the new file is the target's.
    std::string writtenFolder() const {
        if (!isLink()) return folder;
        std::error_code error;
        const auto target = std::filesystem::canonical(file, error);
        return error ? folder : target.parent_path().string();
    }

    bool writable() {
        refresh();
        if (problem) return false;
        struct stat info;
        if (::stat(file.c_str(), &info) == 0)
            return mayWrite(file, false) && mayWrite(writtenFolder(), true);
        return errno == ENOENT && mayCreateFolder(folder);
    }

    bool save(std::string& refusal) {
        std::string error;
        if (!replaceFileAtomically(file, reg::formatRegText(*root, rootName), error)) {
            refusal = error;  // names the file once, and why
            saveFailed = true;
            return false;
        }
        struct stat info;
        loaded = ::stat(file.c_str(), &info) == 0;
        if (loaded) identity = FileIdentity::of(info);
        return true;
    }

    // One change under the hive's lock, on the file's latest state; why it
    // was refused goes to `refusal` where the file as a whole is the reason.
    bool transact(const std::function<Applied(reg::Key&)>& change, const LockWait& wait,
                  std::string& refusal) {
        refusal.clear();
        saveFailed = false;
        if (!writable() || !makeFolders(folder)) return false;
        HiveLock lock(file + ".lock", wait);
        refusal = lock.refusal();
        if (!lock.held() || !writable()) return false;
        switch (change(*root)) {
            case Applied::Refused:
                return false;
            case Applied::Unchanged:
                return true;
            case Applied::Changed:
                break;
        }
        if (save(refusal)) return true;
        loaded = false;  // the tree no longer matches the file
        return false;
    }
};

}  // namespace

struct RegistryStore::Impl {
    std::string folder;
    Hive machine;
    Hive user;

    explicit Impl(std::string where)
        : folder(std::move(where)),
          machine(folder, folder + "/machine.reg", "HKEY_LOCAL_MACHINE"),
          user(folder, folder + "/user.reg", "HKEY_CURRENT_USER") {}

    Hive& hive(RootKey root) { return root == RootKey::CurrentUser ? user : machine; }

    // The key path inside the hive's file.
    static std::vector<std::string> inHive(RootKey root, const std::string& path) {
        auto parts = splitKeyPath(path);
        if (root == RootKey::ClassesRoot) parts.insert(parts.begin(), {"Software", "Classes"});
        return parts;
    }

    // The key in the root's own hive; for HKEY_CLASSES_ROOT the machine
    // classes, where writes land.
    reg::Key* find(RootKey root, const std::string& path) {
        Hive& target = hive(root);
        target.refresh();
        return target.root->find(inHive(root, path));
    }

    // HKEY_CLASSES_ROOT as Windows reads it: the user's classes over the
    // machine's. Either may be null; other roots have only the first.
    struct View {
        const reg::Key* first = nullptr;
        const reg::Key* second = nullptr;
        bool exists() const { return first || second; }
    };

    View view(RootKey root, const std::string& path) {
        if (root != RootKey::ClassesRoot) return {find(root, path), nullptr};
        user.refresh();
        return {user.root->find(inHive(root, path)), find(root, path)};
    }
};

namespace {

// Names of both keys, the first key's first; a name the first has (in any
// letter case) is not repeated.
template <typename NamesOf>
std::vector<std::string> mergedNames(const reg::Key* first, const reg::Key* second,
                                     NamesOf namesOf) {
    std::vector<std::string> names;
    if (first) names = namesOf(*first);
    if (!second) return names;
    std::vector<std::string> folded;
    for (const auto& name : names) folded.push_back(foldedName(name));
    for (const auto& name : namesOf(*second))
        if (std::find(folded.begin(), folded.end(), foldedName(name)) == folded.end())
            names.push_back(name);
    return names;
}

std::vector<std::string> valueNamesOf(const reg::Key& key) {
    std::vector<std::string> names;
    for (const auto& entry : key.values()) names.push_back(entry.first);
    return names;
}

LockWait lockWait(const RegistryStore& store) {
    return {store.waitLimit(), store.waitListener()};
}

std::vector<std::string> subkeyNamesOf(const reg::Key& key) {
    std::vector<std::string> names;
    for (const auto& subkey : key.subkeys()) names.push_back(subkey->name());
    return names;
}

}  // namespace

RegistryStore::RegistryStore(std::string folder)
    : impl_(std::make_unique<Impl>(std::move(folder))) {}

RegistryStore::~RegistryStore() = default;

const std::string& RegistryStore::folder() const {
    return impl_->folder;
}

std::string RegistryStore::hiveFile(RootKey root) const {
    return impl_->hive(root).file;
}

bool RegistryStore::writable(RootKey root) const {
    return impl_->hive(root).writable();
}

bool RegistryStore::opensForFullAccess(RootKey root, const std::string& path) const {
    return writable(root) && keyExists(root, path);
}

// A hive's file is written whole: its rights are those of every key in it.
bool RegistryStore::mayChange(RootKey root, const std::string&) const {
    return writable(root);
}

std::string RegistryStore::deniedDetail(RootKey root) const {
    return "The store file " + hiveFile(root) + " may not be written.";
}

bool RegistryStore::keyExists(RootKey root, const std::string& path) const {
    return impl_->view(root, path).exists();
}

std::string RegistryStore::readProblem(RootKey, const std::string&) const {
    return {};
}

bool RegistryStore::createKey(RootKey root, const std::string& path) {
    lastRefusal_.clear();
    lastWriteFailed_ = false;
    const auto parts = Impl::inHive(root, path);
    if (parts.size() > reg::kMaxKeyDepth || keyPathProblem(path)) return false;
    for (const auto& part : parts)
        if (!reg::isStorableName(part)) return false;
    const bool done = impl_->hive(root).transact(
        [&](reg::Key& top) {
            if (top.find(parts)) return Applied::Unchanged;
            top.ensure(parts);
            return Applied::Changed;
        },
        lockWait(*this), lastRefusal_);
    lastWriteFailed_ = impl_->hive(root).saveFailed;
    return done;
}

std::optional<RegValue> RegistryStore::value(RootKey root, const std::string& path,
                                             const std::string& name) const {
    const auto keys = impl_->view(root, path);
    const RegValue* found = keys.first ? keys.first->value(name) : nullptr;
    if (!found && keys.second) found = keys.second->value(name);
    return found ? std::optional(*found) : std::nullopt;
}

bool RegistryStore::setValue(RootKey root, const std::string& path, const std::string& name,
                             const RegValue& value) {
    lastRefusal_.clear();
    lastWriteFailed_ = false;
    if (!reg::isStorableName(name) || textProblem(name)) return false;
    if (value.type == ValueType::String && textProblem(value.text)) return false;
    const auto parts = Impl::inHive(root, path);
    // A class key only the user has gets its machine twin, where writes land.
    const bool classOfUser = root == RootKey::ClassesRoot && keyExists(root, path);
    const bool done = impl_->hive(root).transact(
        [&](reg::Key& top) {
            reg::Key* key = classOfUser ? &top.ensure(parts) : top.find(parts);
            if (!key) return Applied::Refused;
            key->setValue(name, value);
            return Applied::Changed;
        },
        lockWait(*this), lastRefusal_);
    lastWriteFailed_ = impl_->hive(root).saveFailed;
    return done;
}

bool RegistryStore::deleteValue(RootKey root, const std::string& path, const std::string& name) {
    lastRefusal_.clear();
    lastWriteFailed_ = false;
    const auto parts = Impl::inHive(root, path);
    bool found = false;
    const bool done = impl_->hive(root).transact(
        [&](reg::Key& top) {
            reg::Key* key = top.find(parts);
            if (!key || !key->value(name)) return Applied::Unchanged;
            key->removeValue(name);
            found = true;
            return Applied::Changed;
        },
        lockWait(*this), lastRefusal_);
    lastWriteFailed_ = impl_->hive(root).saveFailed;
    return done && found;
}

std::vector<std::string> RegistryStore::valueNames(RootKey root, const std::string& path) const {
    const auto keys = impl_->view(root, path);
    return mergedNames(keys.first, keys.second, valueNamesOf);
}

std::vector<std::string> RegistryStore::subkeyNames(RootKey root, const std::string& path) const {
    const auto keys = impl_->view(root, path);
    return mergedNames(keys.first, keys.second, subkeyNamesOf);
}

// Under HKEY_CLASSES_ROOT only the machine classes are deleted, where writes
// land; a class key of the user's own stays.
DeleteOutcome RegistryStore::deleteKey(RootKey root, const std::string& path) {
    lastRefusal_.clear();
    lastWriteFailed_ = false;
    auto parts = splitKeyPath(path);
    if (parts.empty()) return DeleteOutcome::Denied;  // a hive's root stays
    // A hive that did not parse may hold the key; it refuses every change.
    Hive& hive = impl_->hive(root);
    hive.refresh();
    if (hive.problem) return DeleteOutcome::Denied;
    if (!impl_->find(root, path)) return DeleteOutcome::Absent;
    parts = Impl::inHive(root, path);
    const std::string last = parts.back();
    parts.pop_back();
    DeleteOutcome outcome = DeleteOutcome::Absent;
    const bool done = impl_->hive(root).transact(
        [&](reg::Key& top) {
            reg::Key* parent = top.find(parts);
            if (!parent || !parent->removeSubkey(last)) return Applied::Unchanged;
            outcome = DeleteOutcome::Deleted;
            return Applied::Changed;
        },
        lockWait(*this), lastRefusal_);
    lastWriteFailed_ = impl_->hive(root).saveFailed;
    return done ? outcome : DeleteOutcome::Denied;
}

std::string RegistryStore::description() {
    return "The store is the one Kestrune uses: in $XDG_CONFIG_HOME/kestrune (default\n"
           "~/.config/kestrune) the file machine.reg holds HKEY_LOCAL_MACHINE, with\n"
           "HKEY_CLASSES_ROOT below Software\\Classes, and user.reg HKEY_CURRENT_USER.\n";
}

std::vector<std::string> RegistryStore::problems() const {
    std::vector<std::string> found;
    for (Hive* hive : {&impl_->machine, &impl_->user}) {
        hive->refresh();
        if (hive->problem) found.push_back(*hive->problem);
    }
    return found;
}

}  // namespace kestrune::platform
