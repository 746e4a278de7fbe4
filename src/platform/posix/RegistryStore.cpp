#include "platform/Registry.h"

// Placeholder until the .reg store lands.
namespace kestrune::platform {

struct RegistryStore::Impl {
    std::string folder;
};

RegistryStore::RegistryStore(std::string folder) : impl_(std::make_unique<Impl>(Impl{std::move(folder)})) {}
RegistryStore::~RegistryStore() = default;
const std::string& RegistryStore::folder() const { return impl_->folder; }
std::string RegistryStore::hiveFile(RootKey root) const {
    return impl_->folder + (root == RootKey::CurrentUser ? "/user.reg" : "/machine.reg");
}
bool RegistryStore::writable(RootKey) const { return false; }
bool RegistryStore::keyExists(RootKey, const std::string&) const { return false; }
bool RegistryStore::createKey(RootKey, const std::string&) { return false; }
std::optional<RegValue> RegistryStore::value(RootKey, const std::string&, const std::string&) const { return std::nullopt; }
bool RegistryStore::setValue(RootKey, const std::string&, const std::string&, const RegValue&) { return false; }
std::vector<std::string> RegistryStore::valueNames(RootKey, const std::string&) const { return {}; }
std::vector<std::string> RegistryStore::subkeyNames(RootKey, const std::string&) const { return {}; }
DeleteOutcome RegistryStore::deleteKey(RootKey, const std::string&) { return DeleteOutcome::Absent; }
std::vector<std::string> RegistryStore::problems() const { return {}; }

}  // namespace kestrune::platform
