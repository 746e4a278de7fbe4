#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kestrune::platform {

// Delivers events from background work to the user-interface thread, one at a
// time and in the order posted.
class EventSink {
  public:
    virtual ~EventSink() = default;
    virtual void post(std::function<void()> event) = 0;
};

// Shared by every FileGrep of a program run: owns the background workers and
// lets searches that walk the same tree side by side share the walk.
class SearchEngine {
  public:
    explicit SearchEngine(EventSink& sink);
    ~SearchEngine();
    SearchEngine(const SearchEngine&) = delete;
    SearchEngine& operator=(const SearchEngine&) = delete;

    EventSink& sink();

    struct Impl;
    Impl& impl();

  private:
    std::unique_ptr<Impl> impl_;
};

// A file search with the contract of the threaded file-search component:
// `Dirs` holds one folder or several separated by ";", each walked depth
// first; every entry whose name matches `FileMasks` (without regard to case)
// adds the line folder + separator + ";" to the results. `OnDirChange` is
// raised on entering each folder, `OnFinished` once after the whole walk
// unless cancelled; both on the user-interface thread.
class FileGrep {
  public:
    explicit FileGrep(SearchEngine& engine);
    ~FileGrep();
    FileGrep(const FileGrep&) = delete;
    FileGrep& operator=(const FileGrep&) = delete;

    std::string Dirs;
    std::string FileMasks;
    bool ThreadedSearch = true;
    std::function<void(const std::string& folder)> OnDirChange;
    std::function<void()> OnFinished;

    // Does nothing while a search of this component runs.
    void start();
    // Asks a running search to stop; nothing of it is delivered afterwards.
    void cancel();
    bool running() const;
    const std::vector<std::string>& results() const;

    struct State;

  private:
    SearchEngine& engine_;
    std::shared_ptr<State> state_;
};

}  // namespace kestrune::platform
