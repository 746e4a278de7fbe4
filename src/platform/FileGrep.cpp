#include "platform/FileGrep.h"

#include <atomic>
#include <chrono>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "platform/FolderWalk.h"

namespace kestrune::platform {

namespace {

// One start of one component. Shared with the walk that serves it; only the
// cancelled flag is touched from the walking thread.
struct Run {
    std::weak_ptr<FileGrep::State> state;
    std::atomic<bool> cancelled{false};
};

}  // namespace

// Lives on the user-interface thread only.
struct FileGrep::State {
    FileGrep* owner = nullptr;  // null once the component is gone
    std::vector<std::string> results;
    std::shared_ptr<Run> run;  // the search under way; null when idle
};

namespace {

// The component a run reports to, or null when the run is no longer its
// component's current one (cancelled, restarted, or the component is gone).
std::shared_ptr<FileGrep::State> liveState(const Run& run) {
    if (run.cancelled) return nullptr;
    auto state = run.state.lock();
    if (!state || state->run.get() != &run || !state->owner) return nullptr;
    return state;
}

void cancelRun(const std::shared_ptr<Run>& run) {
    run->cancelled = true;
    if (auto state = run->state.lock(); state && state->run == run) state->run.reset();
}

// The three deliveries, on the user-interface thread. Handlers are copied
// before the call: one may destroy its own component.
void deliverFolder(const Run& run, const std::string& folder) {
    auto state = liveState(run);
    if (!state) return;
    auto handler = state->owner->OnDirChange;
    if (handler) handler(folder);
}

void deliverMatch(const Run& run, const std::string& line) {
    if (auto state = liveState(run)) state->results.push_back(line);
}

void deliverFinish(const Run& run) {
    auto state = liveState(run);
    if (!state) return;
    state->run.reset();  // no longer running: the handler may start again
    auto handler = state->owner->OnFinished;
    if (handler) handler();
}

std::string resultLine(const std::string& folder) {
    return folder + ';';
}

// A synchronous search: everything is delivered from within the walk.
class DirectDelivery : public WalkListener {
  public:
    explicit DirectDelivery(const Run& run) : run_(run) {}
    bool stopRequested() override { return run_.cancelled; }
    void folderEntered(const std::string& folder) override { deliverFolder(run_, folder); }
    void matchFound(std::size_t, const std::string& folder) override {
        deliverMatch(run_, resultLine(folder));
    }

  private:
    const Run& run_;
};

// One background walk serving every run that joined it before it began. The
// walking thread queues deliveries; the user-interface thread takes what is
// queued in one turn, with a posted event always waiting for the rest, so
// that a handler that waits in a nested event loop (a prompt) still lets the
// other deliveries through.
class SharedWalk : public WalkListener, public std::enable_shared_from_this<SharedWalk> {
  public:
    SharedWalk(EventSink& sink, std::shared_ptr<bool> engineAlive, std::vector<std::string> folders)
        : sink_(sink), engineAlive_(std::move(engineAlive)), folders_(std::move(folders)) {}

    // User-interface thread, before the walk begins.
    void join(std::shared_ptr<Run> run, const std::string& mask) {
        runs_.push_back(std::move(run));
        masks_.emplace_back(mask);
    }
    bool allCancelled() const {
        for (const auto& run : runs_) {
            if (!run->cancelled) return false;
        }
        return true;
    }
    void cancelAll() {
        stop_ = true;
        for (const auto& run : runs_) cancelRun(run);
    }
    bool done() const { return done_; }

    // Walking thread.
    void execute() {
        if (walkFolders(folders_, masks_, *this)) {
            sendHeldFolder();
            for (std::size_t i = 0; i < runs_.size(); ++i) enqueue({Kind::Finish, i, {}});
        }
        done_ = true;
    }

    bool stopRequested() override { return stop_ || allCancelled(); }
    void folderEntered(const std::string& folder) override {
        const auto now = Clock::now();
        if (now - lastFolderSent_ < kProgressInterval) {
            heldFolder_.assign(folder);
            return;
        }
        lastFolderSent_ = now;
        heldFolder_.clear();
        enqueueFolder(folder);
    }
    void matchFound(std::size_t maskIndex, const std::string& folder) override {
        sendHeldFolder();
        enqueue({Kind::Match, maskIndex, resultLine(folder)});
    }

  private:
    using Clock = std::chrono::steady_clock;
    // Progress only replaces a label: one folder per interval is plenty.
    static constexpr auto kProgressInterval = std::chrono::milliseconds(20);
    // The longest the user-interface thread spends delivering in one turn.
    static constexpr auto kDrainSlice = std::chrono::milliseconds(10);

    enum class Kind { Folder, Match, Finish };
    // A folder goes to every run of the walk at once; a match or a finish
    // to the run it belongs to.
    struct Delivery {
        Kind kind;
        std::size_t run;
        std::string text;
    };

    void sendHeldFolder() {
        if (heldFolder_.empty()) return;
        enqueueFolder(heldFolder_);
        heldFolder_.clear();
    }

    // A folder nobody has been told of yet is replaced by the newer one.
    void enqueueFolder(const std::string& folder) {
        {
            std::lock_guard lock(mutex_);
            if (!outbox_.empty() && outbox_.back().kind == Kind::Folder) {
                outbox_.back().text = folder;
                return;
            }
        }
        enqueue({Kind::Folder, 0, folder});
    }

    void enqueue(Delivery delivery) {
        bool post = false;
        {
            std::lock_guard lock(mutex_);
            outbox_.push_back(std::move(delivery));
            post = !drainPosted_;
            drainPosted_ = true;
        }
        if (post) postDrain();
    }

    void postDrain() {
        sink_.post([self = shared_from_this()] { self->drain(); });
    }

    // User-interface thread: delivers what waits, one item after another, in
    // one turn of the thread (a burst of results is not spread over
    // repaints), for a short while at most. Before each item the next drain
    // is posted, unless one is, so that a nested event loop in a handler
    // keeps things moving.
    void drain() {
        {
            std::lock_guard lock(mutex_);
            drainPosted_ = false;
        }
        const auto until = Clock::now() + kDrainSlice;
        bool more = true;
        while (more && *engineAlive_) {
            Delivery next;
            bool found = false, post = false;
            {
                std::lock_guard lock(mutex_);
                found = takeNext(next);
                more = !outbox_.empty();
                post = more && !drainPosted_;
                drainPosted_ = drainPosted_ || more;
            }
            if (post) postDrain();
            if (found) deliver(next);
            if (Clock::now() >= until) return;
        }
    }

    // Under the lock: the next delivery that some run not cancelled awaits.
    bool takeNext(Delivery& out) {
        while (!outbox_.empty()) {
            out = std::move(outbox_.front());
            outbox_.pop_front();
            if (out.kind == Kind::Folder ? !allCancelled() : !runs_[out.run]->cancelled)
                return true;
        }
        return false;
    }

    void deliver(const Delivery& delivery) {
        switch (delivery.kind) {
            case Kind::Folder:
                // Runs are looked up afresh: a handler may cancel or end another.
                for (const auto& run : runs_) deliverFolder(*run, delivery.text);
                break;
            case Kind::Match:
                deliverMatch(*runs_[delivery.run], delivery.text);
                break;
            case Kind::Finish:
                deliverFinish(*runs_[delivery.run]);
                break;
        }
    }

    EventSink& sink_;
    const std::shared_ptr<bool> engineAlive_;  // read on the user-interface thread only
    const std::vector<std::string> folders_;
    std::vector<std::shared_ptr<Run>> runs_;  // fixed once the walk begins
    std::vector<NameMask> masks_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> done_{false};

    std::mutex mutex_;
    std::deque<Delivery> outbox_;
    bool drainPosted_ = false;

    // Walking thread only.
    Clock::time_point lastFolderSent_{};
    std::string heldFolder_;  // the latest folder entered but not yet sent
};

std::string walkKey(const std::vector<std::string>& folders) {
    std::string key;
    for (const auto& folder : folders) key += folder + '\n';
    return key;
}

}  // namespace

struct SearchEngine::Impl {
    explicit Impl(EventSink& sink) : sink(sink) {}

    ~Impl() {
        *alive = false;
        for (auto& [key, walk] : forming) walk->cancelAll();
        for (auto& worker : workers) {
            worker.walk->cancelAll();
            worker.thread.join();
        }
    }

    // Runs started in the same turn of the user-interface thread on the same
    // folders share one walk; it begins when the thread next takes events.
    void enlist(std::shared_ptr<Run> run, const std::vector<std::string>& folders,
                const std::string& mask) {
        const std::string key = walkKey(folders);
        auto& walk = forming[key];
        if (!walk) {
            walk = std::make_shared<SharedWalk>(sink, alive, folders);
            sink.post([this, alive = alive, key] {
                if (*alive) begin(key);
            });
        }
        walk->join(std::move(run), mask);
    }

    void begin(const std::string& key) {
        auto found = forming.find(key);
        if (found == forming.end()) return;
        auto walk = std::move(found->second);
        forming.erase(found);
        joinFinishedWorkers();
        if (walk->allCancelled()) return;
        workers.push_back({std::thread([walk] {
                               setSearchThreadPriority();
                               walk->execute();
                           }),
                           walk});
    }

    void joinFinishedWorkers() {
        std::erase_if(workers, [](Worker& worker) {
            if (!worker.walk->done()) return false;
            worker.thread.join();
            return true;
        });
    }

    struct Worker {
        std::thread thread;
        std::shared_ptr<SharedWalk> walk;
    };

    EventSink& sink;
    std::shared_ptr<bool> alive = std::make_shared<bool>(true);
    std::map<std::string, std::shared_ptr<SharedWalk>> forming;
    std::vector<Worker> workers;
};

SearchEngine::SearchEngine(EventSink& sink) : impl_(std::make_unique<Impl>(sink)) {}
SearchEngine::~SearchEngine() = default;
EventSink& SearchEngine::sink() {
    return impl_->sink;
}
SearchEngine::Impl& SearchEngine::impl() {
    return *impl_;
}

FileGrep::FileGrep(SearchEngine& engine) : engine_(engine), state_(std::make_shared<State>()) {
    state_->owner = this;
}

FileGrep::~FileGrep() {
    cancel();
    state_->owner = nullptr;
}

void FileGrep::start() {
    if (running()) return;
    state_->results.clear();
    auto run = std::make_shared<Run>();
    run->state = state_;
    state_->run = run;
    const auto folders = searchFolders(Dirs);
    if (ThreadedSearch) {
        engine_.impl().enlist(std::move(run), folders, FileMasks);
        return;
    }
    // `this` may be destroyed by a handler: only locals from here on.
    DirectDelivery delivery(*run);
    if (walkFolders(folders, {NameMask(FileMasks)}, delivery)) deliverFinish(*run);
}

void FileGrep::cancel() {
    if (auto run = state_->run) cancelRun(run);
}

bool FileGrep::running() const {
    return state_->run != nullptr;
}

const std::vector<std::string>& FileGrep::results() const {
    return state_->results;
}

}  // namespace kestrune::platform
