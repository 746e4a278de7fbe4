/*
 * Implements the portable Registry accessor over a RegistryStore: it keeps one root and at most
 * one open key path, resolves relative paths against that key, and passes each read, write and
 * delete to the store. A failed change leaves its reason in three fields that the throwing helpers
 * read in a fixed order. refusal_ holds the store's reason or a name or text problem. denied_
 * holds a key whose creation the user's rights refused. notWritten_ holds a sentence when the
 * store's file could not be written. openKey clears all three, and setRootKey clears the open key,
 * denied_ and notWritten_.
 */
#include "platform/Registry.h"

#include "platform/Errors.h"
#include "platform/KeyPath.h"
#include "platform/RegRules.h"

namespace kestrune::platform {

namespace {

// An empty side yields the other, so below("Software", "Nalvor") gives "Software\Nalvor" and
// below("", "Nalvor") gives "Nalvor".
std::string below(const std::string& base, const std::string& relative) {
    if (base.empty()) return relative;
    if (relative.empty()) return base;
    return base + "\\" + relative;
}

// Every path handed to the store passes through here, so the store always sees the form that
// joinKeyPath writes.
std::string normalized(const std::string& path) {
    return joinKeyPath(splitKeyPath(path));
}

// The problem of the store file that holds the root's keys, if any.
std::string hiveProblem(const RegistryStore& store, RootKey root) {
    // Store problems read "file:line: what", so matching the hive file name plus ':' picks only
    // this root's file.
    const std::string prefix = store.hiveFile(root) + ":";
    for (const std::string& problem : store.problems())
        if (problem.compare(0, prefix.size(), prefix) == 0) return problem;
    return {};
}

// "The value X of KEY" / "The default value of KEY".
std::string valueDescription(const std::string& name, const std::string& key) {
    return (name.empty() ? std::string("The default value") : "The value " + name) + " of " + key;
}

}  // namespace

const char* rootKeyName(RootKey root) {
    switch (root) {
        case RootKey::ClassesRoot:
            return "HKEY_CLASSES_ROOT";
        case RootKey::CurrentUser:
            return "HKEY_CURRENT_USER";
        case RootKey::LocalMachine:
            return "HKEY_LOCAL_MACHINE";
    }
    // Reached only for a value outside the three enumerators.
    return "";
}

std::string fullKeyName(RootKey root, const std::string& path) {
    const std::string below = normalized(path);
    // An empty or root-only path gives the root name alone, for example "HKEY_LOCAL_MACHINE".
    return below.empty() ? rootKeyName(root) : std::string(rootKeyName(root)) + "\\" + below;
}

const std::string& Registry::refusal() const {
    return refusal_;
}

const std::string& Registry::deniedKey() const {
    return denied_;
}

std::string Registry::deniedMessage(const std::string& path) const {
    std::string message = needsAdministratorText(fullKeyName(root_, path));
    const std::string detail = store_.deniedDetail(root_);
    if (!detail.empty()) message += "\n" + detail;
    return message;
}

bool Registry::deniedToUser(const std::string& path) const {
    // A hive that did not parse, or a path with a problem of its own, is reported as that problem
    // rather than as AccessDenied.
    return hiveProblem(store_, root_).empty() && !keyPathProblem(path) &&
           !store_.mayChange(root_, path);
}

void Registry::noteRefusal(const std::string& path, bool creating) {
    // A reason already set, such as the store's lastRefusal from createKey, is kept; the hive
    // problem comes next, and a path problem counts only when creating.
    if (refusal_.empty()) refusal_ = hiveProblem(store_, root_);
    if (refusal_.empty() && creating) refusal_ = keyPathProblem(path).value_or(std::string());
    if (creating && deniedToUser(path)) denied_ = path;
}

void Registry::refuseUnholdable(const std::string& name, const std::string& text) {
    // The write was meant for the key whose creation was just refused, not
    // for one opened before it.
    if (!denied_.empty()) failedToSet(name);
    // The name is checked before the text; the first problem found becomes refusal_ and
    // failedToSet throws with it.
    auto problem = textProblem(name);
    if (!problem) problem = textProblem(text);
    if (!problem) return;
    refusal_ = *problem;
    failedToSet(name);
}

void Registry::failedToSet(const std::string& name) const {
    // Precedence: a refused creation, then an unwritable file, then the user's rights on the open
    // key, then the generic message.
    if (!denied_.empty()) throw AccessDenied(deniedMessage(denied_));
    if (!notWritten_.empty()) throw Error(notWritten_);
    if (open_ && refusal_.empty() && deniedToUser(current_))
        throw AccessDenied(deniedMessage(current_));
    std::string message = formatMessage("Failed to set data for '%s'", name);
    const std::string why = refusal_.empty() ? hiveProblem(store_, root_) : refusal_;
    if (!why.empty()) message += "\n" + why;
    throw Error(message);
}

// The store refused the write: another program held it, or its file could
// not be written.
void Registry::failedToSetIn(const std::string& name) {
    // notWritten_ is set only for a failed file write, so failedToSet then throws the sentence
    // naming the value and its key.
    refusal_ = store_.lastRefusal();
    if (store_.lastWriteFailed())
        notWritten_ = valueDescription(name, fullKeyName(root_, current_)) +
                      " was not changed: " + refusal_ + ".";
    failedToSet(name);
}

Registry::Registry(RegistryStore& store) : store_(store) {}

void Registry::setRootKey(RootKey root) {
    closeKey();
    root_ = root;
    denied_.clear();
    notWritten_.clear();
}

RootKey Registry::rootKey() const {
    return root_;
}

std::string Registry::resolve(const std::string& path) const {
    const bool absolute = !path.empty() && path.front() == '\\';
    // With "Software" open, "Nalvor" resolves to "Software\Nalvor", while "\Other" or any path
    // with no key open is taken from the root.
    return normalized(absolute || !open_ ? path : below(current_, path));
}

// Only reading is asked for here; whether the user may change the key is
// the store's to tell when a write is made.
bool Registry::openKey(const std::string& path, bool canCreate) {
    const std::string target = resolve(path);
    // Reasons left by an earlier operation are dropped, so refusal() and deniedKey() describe this
    // open only.
    refusal_.clear();
    denied_.clear();
    notWritten_.clear();
    bool ready = store_.keyExists(root_, target);
    if (!ready && canCreate) {
        ready = store_.createKey(root_, target);
        if (!ready) refusal_ = store_.lastRefusal();
        if (!ready && store_.lastWriteFailed())
            notWritten_ = fullKeyName(root_, target) + " was not created: " + refusal_ + ".";
    }
    if (!ready) {
        // On failure current_ and open_ are left unchanged, so a key opened earlier stays open.
        noteRefusal(target, canCreate);
        return false;
    }
    current_ = target;
    open_ = true;
    return true;
}

void Registry::closeKey() {
    open_ = false;
    current_.clear();
}

bool Registry::hasCurrentKey() const {
    return open_;
}

const std::string& Registry::currentPath() const {
    return current_;
}

bool Registry::valueExists(const std::string& name) const {
    return open_ && store_.value(root_, current_, name).has_value();
}

std::string Registry::readString(const std::string& name) const {
    if (!open_) return {};
    const auto value = store_.value(root_, current_, name);
    if (!value) return {};
    if (value->type != ValueType::String)
        throw Error(formatMessage("Invalid data type for '%s'", name));
    return value->text;
}

void Registry::writeString(const std::string& name, const std::string& text) {
    // The check runs before the open_ test, so unholdable text is refused with its own reason even
    // when no key is open.
    refuseUnholdable(name, text);
    RegValue value;
    value.type = ValueType::String;
    value.text = text;
    if (!open_) failedToSet(name);
    if (!store_.setValue(root_, current_, name, value)) failedToSetIn(name);
}

void Registry::writeBinary(const std::string& name, const std::vector<std::uint8_t>& bytes) {
    // Only the name and a refused creation are checked here; the bytes are not.
    refuseUnholdable(name, {});
    RegValue value;
    value.type = ValueType::Binary;
    value.bytes = bytes;
    if (!open_) failedToSet(name);
    if (!store_.setValue(root_, current_, name, value)) failedToSetIn(name);
}

std::vector<std::string> Registry::getValueNames() const {
    return open_ ? store_.valueNames(root_, current_) : std::vector<std::string>{};
}

DeleteOutcome Registry::deleteKey(const std::string& path) {
    refusal_.clear();
    const DeleteOutcome outcome = store_.deleteKey(root_, resolve(path));
    // For Denied, the hive's parse problem takes priority over the store's own refusal.
    if (outcome == DeleteOutcome::Denied) refusal_ = hiveProblem(store_, root_);
    if (outcome == DeleteOutcome::Denied && refusal_.empty()) refusal_ = store_.lastRefusal();
    return outcome;
}

DeleteOutcome Registry::deleteKeyOrFail(const std::string& path) {
    const std::string target = resolve(path);
    if (const DeleteOutcome outcome = deleteKey(path); outcome != DeleteOutcome::Denied)
        return outcome;
    // An empty target is the root itself, which is never reported as denied to the user.
    if (!target.empty() && deniedToUser(target)) throw AccessDenied(deniedMessage(target));
    // lastWriteFailed still refers to the delete just made by deleteKey.
    if (store_.lastWriteFailed())
        throw Error(fullKeyName(root_, target) + " was not deleted: " + refusal_ + ".");
    std::string message = formatMessage("Failed to delete key '%s'", fullKeyName(root_, target));
    // A store file that did not parse is named with its line.
    if (!refusal_.empty()) message += "\n" + refusal_;
    throw Error(message);
}

}  // namespace kestrune::platform
