#include "platform/FolderWalk.h"

#include "platform/AsciiCase.h"
#include "platform/FileSystem.h"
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
        std::string folder = dirs.substr(begin, end - begin);
        if (!folder.empty()) {
            if (folder.back() != kSeparator) folder += kSeparator;
            folders.push_back(std::move(folder));
        }
        begin = end + 1;
    }
    return folders;
}

namespace {

// One folder of the depth-first walk: the subfolders still to enter. Only the
// names along the current path are held, never the tree.
struct Level {
    std::string folder;
    std::vector<std::string> subfolders;
    std::size_t next = 0;
};

class Walk : public FolderEntrySink {
  public:
    Walk(const std::vector<NameMask>& masks, WalkListener& listener)
        : masks_(masks), listener_(listener) {}

    // The start is reported as spelt and read in the letter case it has on
    // disk.
    bool run(const std::string& start) {
        shownStart_ = start;
        realStart_ = resolveCaseInsensitive(start);
        boundary_ = driveBoundary(realStart_);
        if (!visit(start)) return false;
        while (!stack_.empty()) {
            Level& top = stack_.back();
            if (top.next == top.subfolders.size()) {
                stack_.pop_back();
                continue;
            }
            std::string child = top.folder + top.subfolders[top.next++] + kSeparator;
            if (!visit(child)) return false;
        }
        return true;
    }

    bool entry(const FolderEntry& entry) override {
        if (listener_.stopRequested()) return false;
        for (std::size_t i = 0; i < masks_.size(); ++i) {
            if (masks_[i].matches(entry.name)) listener_.matchFound(i, current_.folder);
        }
        if (entry.folder && !entry.skip) current_.subfolders.emplace_back(entry.name);
        return true;
    }

  private:
    // Announces the folder, reports its matches and queues its subfolders.
    // False when the walk was stopped.
    bool visit(const std::string& folder) {
        listener_.folderEntered(folder);
        current_ = Level{folder, {}, 0};
        const std::string onDisk = realStart_ + folder.substr(shownStart_.size());
        switch (listFolder(onDisk, boundary_, *this)) {
            case Listing::Stopped:
                return false;
            case Listing::Unreadable:
                return !listener_.stopRequested();
            case Listing::Done:
                break;
        }
        if (!current_.subfolders.empty()) stack_.push_back(std::move(current_));
        return true;
    }

    const std::vector<NameMask>& masks_;
    WalkListener& listener_;
    std::vector<Level> stack_;
    Level current_;
    std::string shownStart_;
    std::string realStart_;
    DriveBoundary boundary_;
};

}  // namespace

bool walkFolders(const std::vector<std::string>& folders, const std::vector<NameMask>& masks,
                 WalkListener& listener) {
    for (const std::string& folder : folders) {
        if (listener.stopRequested()) return false;
        if (!Walk(masks, listener).run(folder)) return false;
    }
    return true;
}

}  // namespace kestrune::platform
