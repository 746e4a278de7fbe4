#include "platform/Paths.h"

namespace kestrune::platform {

std::string Paths::executableFolder() const {
    return folderPart(executablePath);
}

std::string folderPart(const std::string& path) {
    const auto at = path.find_last_of("/\\:");
    return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

std::string joinPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    // Windows takes "/" for a separator as well.
    if (!path.empty() && path.back() != kSeparator && path.back() != '/') path += kSeparator;
    return path.append(name);
}

}  // namespace kestrune::platform
