#include "platform/FolderWalk.h"

#include "platform/AsciiCase.h"
#include "platform/Paths.h"

namespace kestrune::platform {

namespace {

// Glob match with backtracking to the last "*" only: linear in practice.
bool globIgnoringCase(std::string_view pattern, std::string_view name) {
    std::size_t p = 0, n = 0;
    std::size_t starAt = std::string_view::npos, resumeAt = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            starAt = p++;
            resumeAt = n;
        } else if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == lowerAscii(name[n]))) {
            ++p;
            ++n;
        } else if (starAt != std::string_view::npos) {
            p = starAt + 1;
            n = ++resumeAt;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    return p == pattern.size();
}

}  // namespace

NameMask::NameMask(std::string_view pattern)
    : pattern_(pattern), hasWildcards_(pattern.find_first_of("*?") != std::string_view::npos) {
    pattern_ = foldedAscii(pattern_);
}

bool NameMask::matches(std::string_view name) const {
    return hasWildcards_ ? globIgnoringCase(pattern_, name)
                         : equalsIgnoringAsciiCase(pattern_, name);
}

std::vector<std::string> searchFolders(const std::string& dirs) {
    if (dirs.empty()) return {currentDriveRoot()};
    std::vector<std::string> folders;
    std::size_t begin = 0;
    while (begin <= dirs.size()) {
        std::size_t end = dirs.find(';', begin);
        if (end == std::string::npos) end = dirs.size();
        const std::string folder = dirs.substr(begin, end - begin);
        if (!folder.empty()) folders.push_back(withTrailingSeparator(folder));
        begin = end + 1;
    }
    return folders;
}

}  // namespace kestrune::platform
