#pragma once

#include <sys/stat.h>

#include <fstream>
#include <ostream>
#include <sstream>
#include <string>

#include "platform/Registry.h"
#include "support/RegValues.h"
#include "support/TempTree.h"

namespace kestrune::test {

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

inline bool exists(const std::string& path) {
    struct stat info;
    return ::stat(path.c_str(), &info) == 0;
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
