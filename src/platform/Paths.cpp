#include "platform/Paths.h"

#include <algorithm>

#include "platform/AsciiCase.h"

namespace kestrune::platform {

std::string Paths::executableFolder() const {
    return folderPart(executablePath);
}

std::string Paths::windowedProgramPath() const {
    const std::string running = executablePath.substr(executableFolder().size());
    if (equalsIgnoringAsciiCase(running, ownExecutableName())) return executablePath;
    return joinPath(executableFolder(), ownExecutableName());
}

std::string nativeSeparators(std::string path) {
    if (kSeparator != '/') std::replace(path.begin(), path.end(), '/', kSeparator);
    return path;
}

std::string withTrailingSeparator(const std::string& folder) {
    return !folder.empty() && isSeparator(folder.back()) ? folder : folder + kSeparator;
}

std::string folderPart(const std::string& path) {
    const auto at = path.find_last_of("/\\:");
    return at == std::string::npos ? std::string() : path.substr(0, at + 1);
}

std::string joinPath(std::string_view folder, std::string_view name) {
    std::string path(folder);
    if (!path.empty() && !isSeparator(path.back())) path += kSeparator;
    return path.append(name);
}

}  // namespace kestrune::platform
