#include "platform/Registry.h"

#include "platform/Errors.h"
#include "platform/KeyPath.h"
#include "platform/RegRules.h"

namespace kestrune::platform {

namespace {

std::string below(const std::string& base, const std::string& relative) {
    if (base.empty()) return relative;
    if (relative.empty()) return base;
    return base + "\\" + relative;
}

std::string normalized(const std::string& path) {
    return joinKeyPath(splitKeyPath(path));
}

// The problem of the store file that holds the root's keys, if any.
std::string hiveProblem(const RegistryStore& store, RootKey root) {
    const std::string prefix = store.hiveFile(root) + ":";
    for (const std::string& problem : store.problems())
        if (problem.compare(0, prefix.size(), prefix) == 0) return problem;
    return {};
}

}  // namespace

const std::string& Registry::refusal() const {
    return refusal_;
}

void Registry::noteRefusal(const std::string& path, bool creating) {
    if (refusal_.empty()) refusal_ = hiveProblem(store_, root_);
    if (refusal_.empty() && creating) refusal_ = keyPathProblem(path).value_or(std::string());
}

void Registry::refuseUnholdable(const std::string& name, const std::string& text) {
    auto problem = textProblem(name);
    if (!problem) problem = textProblem(text);
    if (!problem) return;
    refusal_ = *problem;
    failedToSet(name);
}

void Registry::failedToSet(const std::string& name) const {
    std::string message = formatMessage("Failed to set data for '%s'", name);
    if (!refusal_.empty()) message += "\n" + refusal_;
    throw Error(message);
}

// The store refused the write: another program held it, or its file could
// not be written.
void Registry::failedToSetIn(const std::string& name) {
    refusal_ = store_.lastRefusal();
    failedToSet(name);
}

Registry::Registry(RegistryStore& store) : store_(store) {}

void Registry::setRootKey(RootKey root) {
    closeKey();
    root_ = root;
}

RootKey Registry::rootKey() const {
    return root_;
}

std::string Registry::resolve(const std::string& path) const {
    const bool absolute = !path.empty() && path.front() == '\\';
    return normalized(absolute || !open_ ? path : below(current_, path));
}

bool Registry::openKey(const std::string& path, bool canCreate) {
    const std::string target = resolve(path);
    refusal_.clear();
    bool ready = store_.writable(root_) && store_.keyExists(root_, target);
    if (!ready && canCreate && store_.writable(root_)) {
        ready = store_.createKey(root_, target);
        if (!ready) refusal_ = store_.lastRefusal();
    }
    if (ready) ready = store_.opensForFullAccess(root_, target);
    if (!ready) {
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
    refuseUnholdable(name, text);
    RegValue value;
    value.type = ValueType::String;
    value.text = text;
    if (!open_) failedToSet(name);
    if (!store_.setValue(root_, current_, name, value)) failedToSetIn(name);
}

void Registry::writeBinary(const std::string& name, const std::vector<std::uint8_t>& bytes) {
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
    if (outcome == DeleteOutcome::Denied) refusal_ = hiveProblem(store_, root_);
    if (outcome == DeleteOutcome::Denied && refusal_.empty()) refusal_ = store_.lastRefusal();
    return outcome;
}

}  // namespace kestrune::platform
