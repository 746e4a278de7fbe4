#pragma once

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <ostream>
#include <sstream>
#include <string>

#include "platform/Registry.h"
#include "support/TempTree.h"

namespace kestrune::platform {

// Readable failure messages in GoogleTest.
inline void PrintTo(const RegValue& value, std::ostream* out) {
    static const char* const kTypes[] = {"String", "Binary", "DWord", "Other"};
    *out << kTypes[static_cast<int>(value.type)] << "{text=\"" << value.text.substr(0, 60)
         << (value.text.size() > 60 ? "...\"" : "\"") << " bytes=" << value.bytes.size()
         << " dword=" << value.dword << " otherType=" << value.otherType << "}";
}

}  // namespace kestrune::platform

namespace kestrune::test {

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline bool exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
}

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

inline platform::RegValue otherValue(std::uint32_t type, std::vector<std::uint8_t> bytes) {
    platform::RegValue value;
    value.type = platform::ValueType::Other;
    value.otherType = type;
    value.bytes = std::move(bytes);
    return value;
}

// A store in a folder that does not exist yet, below a temporary tree.
class StoreFixture {
  protected:
    TempTree tree_;
    std::string folder_ = tree_.path().toStdString() + "/store";
    platform::RegistryStore store_{folder_};

    std::string machineFile() const { return folder_ + "/machine.reg"; }
    std::string userFile() const { return folder_ + "/user.reg"; }
};

}  // namespace kestrune::test
