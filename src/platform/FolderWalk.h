#pragma once

// Back-end contract: walkFolders and lowerThreadPriority are supplied by the
// back end; NameMask and searchFolders are portable (FolderWalk.cpp).

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kestrune::platform {

// A file-name pattern matched without regard to (ASCII) letter case; "*" and
// "?" are wildcards, everything else stands for itself.
class NameMask {
  public:
    explicit NameMask(std::string_view pattern);
    bool matches(std::string_view name) const;

  private:
    std::string pattern_;  // lower case
    bool hasWildcards_;
};

// The starting folders named by a `Dirs` text: pieces separated by ";", each
// ending with a separator. An empty text stands for the root of the current
// drive; empty pieces of a longer list name nothing.
std::vector<std::string> searchFolders(const std::string& dirs);

// What a walk reports, in walk order, from the thread that walks.
class WalkListener {
  public:
    virtual ~WalkListener() = default;
    // Asked for every entry; true ends the walk at once.
    virtual bool stopRequested() = 0;
    virtual void folderEntered(const std::string& folder) = 0;
    virtual void matchFound(std::size_t maskIndex, const std::string& folder) = 0;
};

// Walks each starting folder depth first: announces the folder, reports the
// entries that match each mask, then enters the subfolders in listing order,
// leaving out hidden folders and folder links. Folders that cannot be read are
// passed over. A starting folder that does not exist as spelt is read in the
// letter case it has on disk and reported as spelt; a walk from the root of a
// file system (a drive) does not cross into other file systems. Returns false
// when the listener stopped the walk.
bool walkFolders(const std::vector<std::string>& folders, const std::vector<NameMask>& masks,
                 WalkListener& listener);

// Lowers the calling thread to the lowest scheduling priority available.
void lowerThreadPriority();

}  // namespace kestrune::platform
