#include "platform/FolderWalk.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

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
        const std::string folder = dirs.substr(begin, end - begin);
        if (!folder.empty()) folders.push_back(withTrailingSeparator(folder));
        begin = end + 1;
    }
    return folders;
}

namespace {

// Reads, on a thread of its own, the folders the walk is about to enter, so
// that on a cold disk their reads overlap the walk's own instead of waiting
// one behind the other. It changes nothing the walk reports: at worst a
// folder is read twice, the second time from the cache.
class ReadAhead {
  public:
    // The subfolders of one folder, on disk, in the order the walk enters them.
    struct Batch {
        std::vector<std::string> folders;
        std::atomic<std::size_t> entered{0};  // by the walk
        std::size_t taken = 0;                // by the read-ahead, under its lock
    };

    explicit ReadAhead(const DriveBoundary& boundary)
        : boundary_(boundary), thread_([this] { run(); }) {}
    ~ReadAhead() {
        {
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wake_.notify_one();
        thread_.join();
    }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The newest batch is read first: it holds what the walk enters next.
    void add(std::shared_ptr<Batch> batch) {
        {
            std::lock_guard lock(mutex_);
            batches_.push_back(std::move(batch));
            // Far ahead of the walk the reads only fill the cache early.
            if (batches_.size() > kMaxBatches) batches_.pop_front();
        }
        wake_.notify_one();
    }

  private:
    static constexpr std::size_t kMaxBatches = 64;

    class Discard : public FolderEntrySink {
      public:
        explicit Discard(const std::atomic<bool>& stop) : stop_(stop) {}
        bool entry(const FolderEntry&) override { return !stop_; }

      private:
        const std::atomic<bool>& stop_;
    };

    void run() {
        setReadAheadThreadPriority();
        Discard discard(stop_);
        std::string folder;
        while (nextFolder(folder)) listFolder(folder, boundary_, discard);
    }

    // The next folder the walk has not entered yet; false once stopped.
    bool nextFolder(std::string& folder) {
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || !batches_.empty(); });
            if (stop_) return false;
            Batch& batch = *batches_.back();
            const std::size_t next = std::max(batch.taken, batch.entered.load());
            if (next < batch.folders.size()) {
                batch.taken = next + 1;
                folder = batch.folders[next];
                return true;
            }
            batches_.pop_back();
        }
    }

    const DriveBoundary boundary_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::shared_ptr<Batch>> batches_;
    std::atomic<bool> stop_{false};
    std::thread thread_;  // last: it starts on the members above
};

// One folder of the depth-first walk: the subfolders still to enter. Only the
// names along the current path are held, never the tree.
struct Level {
    std::string folder;
    std::vector<std::string> subfolders;
    std::size_t next = 0;
    std::shared_ptr<ReadAhead::Batch> readAhead;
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
        ReadAhead readAhead(boundary_);
        readAhead_ = &readAhead;
        if (!visit(start)) return false;
        while (!stack_.empty()) {
            Level& top = stack_.back();
            if (top.next == top.subfolders.size()) {
                stack_.pop_back();
                continue;
            }
            std::string child = joinPath(top.folder, top.subfolders[top.next++]) + kSeparator;
            top.readAhead->entered = top.next;
            if (!visit(child)) return false;
        }
        return true;
    }

    bool entry(const FolderEntry& entry) override {
        if (listener_.stopRequested()) return false;
        for (std::size_t i = 0; i < masks_.size(); ++i) {
            if (masks_[i].matches(entry.name) && isRegularFile(entry))
                listener_.matchFound(i, current_.folder);
        }
        if (entry.folder && !entry.skip) current_.subfolders.emplace_back(entry.name);
        return true;
    }

  private:
    // A pipe or a device of the program's name is no program.
    bool isRegularFile(const FolderEntry& entry) const {
        if (entry.file != FileKind::Unknown) return entry.file == FileKind::Regular;
        return platform::isRegularFile(joinPath(onDisk_, std::string(entry.name)));
    }

    // Announces the folder, reports its matches and queues its subfolders.
    // False when the walk was stopped.
    bool visit(const std::string& folder) {
        listener_.folderEntered(folder);
        current_ = Level{folder, {}, 0, nullptr};
        onDisk_ = realStart_ + folder.substr(shownStart_.size());
        const std::string& onDisk = onDisk_;
        switch (listFolder(onDisk, boundary_, *this)) {
            case Listing::Stopped:
                return false;
            case Listing::Unreadable:
                return !listener_.stopRequested();
            case Listing::Done:
                break;
        }
        if (!current_.subfolders.empty()) {
            current_.readAhead = std::make_shared<ReadAhead::Batch>();
            for (const std::string& name : current_.subfolders)
                current_.readAhead->folders.push_back(joinPath(onDisk, name) + kSeparator);
            readAhead_->add(current_.readAhead);
            stack_.push_back(std::move(current_));
        }
        return true;
    }

    const std::vector<NameMask>& masks_;
    WalkListener& listener_;
    std::vector<Level> stack_;
    Level current_;
    std::string onDisk_;  // the folder being listed, as it is spelt on disk
    std::string shownStart_;
    std::string realStart_;
    DriveBoundary boundary_;
    ReadAhead* readAhead_ = nullptr;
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
