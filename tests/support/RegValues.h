/*
 * Builds RegValue objects of each value type for tests, prints one readably in GoogleTest
 * failures, and writes or reads string values of a RegistryStore by root, key and name.
 */
#pragma once

// Registry values of each type, as the tests write them, and how GoogleTest
// shows one.

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/Registry.h"

namespace kestrune::platform {

// Readable failure messages in GoogleTest.
inline void PrintTo(const RegValue& value, std::ostream* out) {
    // Indexed by the ValueType's integer value, so this order must follow the enum's; text is cut
    // at 60 characters, e.g. a 100-character string shows its first 60 and then "...".
    static const char* const kTypes[] = {"String", "Binary", "DWord", "Other"};
    *out << kTypes[static_cast<int>(value.type)] << "{text=\"" << value.text.substr(0, 60)
         << (value.text.size() > 60 ? "...\"" : "\"") << " bytes=" << value.bytes.size()
         << " dword=" << value.dword << " otherType=" << value.otherType << "}";
}

}  // namespace kestrune::platform

namespace kestrune::test {

// Relies on RegValue's default type, which each of the other builders overrides.
inline platform::RegValue textValue(std::string text) {
    platform::RegValue value;
    value.text = std::move(text);
    return value;
}

inline platform::RegValue binaryValue(std::vector<std::uint8_t> bytes) {
    platform::RegValue value;
    value.type = platform::ValueType::Binary;
    value.bytes = std::move(bytes);
    return value;
}

inline platform::RegValue dwordValue(std::uint32_t number) {
    platform::RegValue value;
    value.type = platform::ValueType::DWord;
    value.dword = number;
    return value;
}

// Keeps the raw registry type number in otherType beside the bytes, for a type none of the named
// cases covers.
inline platform::RegValue otherValue(std::uint32_t type, std::vector<std::uint8_t> bytes) {
    platform::RegValue value;
    value.type = platform::ValueType::Other;
    value.otherType = type;
    value.bytes = std::move(bytes);
    return value;
}

// Writes a string value into the store, creating the key.
inline void setStoreString(platform::RegistryStore& store, platform::RootKey root,
                           const std::string& key, const std::string& name,
                           const std::string& value) {
    // The key is created first so that the value write has a key to land in.
    store.createKey(root, key);
    store.setValue(root, key, name, textValue(value));
}

inline std::string storeString(platform::RegistryStore& store, platform::RootKey root,
                               const std::string& key, const std::string& name) {
    const auto value = store.value(root, key, name);
    // A missing value reads as "<missing>", so an equality check fails with a visible word rather
    // than an empty string; a value of another type gives its text field as stored.
    return value ? value->text : std::string("<missing>");
}

}  // namespace kestrune::test
