#pragma once

// Back-end contract: driveBoundary, listFolder, setSearchThreadPriority and
// setReadAheadThreadPriority are supplied by the back end; the walk itself (walkFolders), NameMask
// and searchFolders are portable (FolderWalk.cpp).

#include <cstddef>
#include <cstdint>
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

// ---- what a back end supplies

// Whether a listed entry is a regular file, which alone can be a program.
enum class FileKind {
    Regular,
    NotRegular,  // a folder, a pipe, a device, a socket
    Unknown,     // a link: what it points at is looked up when its name matches
};

// One entry of a folder listing.
struct FolderEntry {
    std::string_view name;
    bool folder;  // a folder of its own; a link to one is no folder
    bool skip;    // hidden or system, or on another drive: never entered
    FileKind file;
};

class FolderEntrySink {
  public:
    virtual ~FolderEntrySink() = default;
    // False ends the listing at once.
    virtual bool entry(const FolderEntry& entry) = 0;
};

// The file system a walk keeps to. A walk from the root of a file system (a
// drive) stays on it; from any other folder it is not bounded.
struct DriveBoundary {
    bool bounded = false;
    std::uint64_t device = 0;
};
DriveBoundary driveBoundary(const std::string& start);

enum class Listing { Done, Unreadable, Stopped };

// Lists one folder (a path ending with the separator, as it exists on disk):
// every entry but "." and "..", in the order the file system gives them.
// Unreadable when the folder cannot be opened; Stopped when the sink ended it.
Listing listFolder(const std::string& folder, const DriveBoundary& boundary, FolderEntrySink& sink);

// The scheduling of a thread that walks for a search: the normal class, so
// that other work never starves it.
void setSearchThreadPriority();
// The scheduling of the thread that reads ahead of a walk: below normal, as
// it only saves time where the processor has some to spare.
void setReadAheadThreadPriority();

// ---- the walk

// What a walk reports, in walk order, from the thread that walks.
class WalkListener {
  public:
    virtual ~WalkListener() = default;
    // Asked before each starting folder and for every entry; true ends the
    // walk at once.
    virtual bool stopRequested() = 0;
    virtual void folderEntered(const std::string& folder) = 0;
    virtual void matchFound(std::size_t maskIndex, const std::string& folder) = 0;
};

// Walks each starting folder depth first: announces the folder, reports the
// regular files (or links to one) that match each mask, then enters the subfolders in listing
// order, leaving out the ones the listing skips and folder links. Folders that cannot be read are
// passed over. A starting folder that does not exist as spelt is read in the letter case it has on
// disk and reported as spelt. Returns false when the listener stopped the walk.
bool walkFolders(const std::vector<std::string>& folders, const std::vector<NameMask>& masks,
                 WalkListener& listener);

}  // namespace kestrune::platform
