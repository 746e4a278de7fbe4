#pragma once

// The file search on real temporary trees: what it delivers and when.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "core/services/QtEventSink.h"
#include "platform/FileGrep.h"
#include "support/EventPump.h"
#include "support/TempTree.h"

namespace kestrune::test {

using platform::FileGrep;
using platform::SearchEngine;

inline void pumpFor(int milliseconds) {
    QDeadlineTimer limit(milliseconds);
    while (!limit.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Records what a component delivers, results folded in as "match <folder>"
// where they were delivered relative to the folder events.
struct Probe {
    explicit Probe(FileGrep& grep) : grep(grep) {
        grep.OnDirChange = [this](const std::string& folder) {
            takeResults();
            log.push_back("enter " + folder);
            folders.push_back(folder);
        };
        grep.OnFinished = [this] {
            takeResults();
            ++finished;
        };
    }
    void takeResults() {
        for (; seen < grep.results().size(); ++seen) {
            const std::string& line = grep.results()[seen];
            log.push_back("match " + line.substr(0, line.size() - 1));
        }
    }

    FileGrep& grep;
    std::vector<std::string> log;
    std::vector<std::string> folders;
    std::size_t seen = 0;
    int finished = 0;
};

// One search run to its end inside start(), with its probe.
struct SearchToItsEnd {
    SearchToItsEnd(SearchEngine& engine, const std::string& dirs, const std::string& mask)
        : grep(engine), probe(grep) {
        grep.ThreadedSearch = false;
        grep.Dirs = dirs;
        grep.FileMasks = mask;
        grep.start();
    }

    FileGrep grep;
    Probe probe;
};

inline bool isSubsequence(const std::vector<std::string>& part,
                          const std::vector<std::string>& whole) {
    std::size_t at = 0;
    for (const auto& item : whole) {
        if (at < part.size() && part[at] == item) ++at;
    }
    return at == part.size();
}

// The seven program searches started together on one folder, as the
// program starts them, each with its probe.
struct SevenSearches {
    static inline const std::vector<std::string> kMasks = {
        "orbisk.exe",  "Mirondel.exe", "sleevit.exe", "TALVANO.exe",
        "lumeric.exe", "Vendrix.exe",  "quenta.exe"};

    SevenSearches(SearchEngine& engine, const std::string& folder) {
        for (const auto& mask : kMasks) {
            greps.push_back(std::make_unique<FileGrep>(engine));
            probes.push_back(std::make_unique<Probe>(*greps.back()));
            greps.back()->Dirs = folder;
            greps.back()->FileMasks = mask;
            greps.back()->start();
        }
    }
    bool allFinished() const {
        for (const auto& probe : probes)
            if (probe->finished == 0) return false;
        return true;
    }

    std::vector<std::unique_ptr<FileGrep>> greps;
    std::vector<std::unique_ptr<Probe>> probes;
};

// Hands events over only when the test says so.
class ManualSink : public platform::EventSink {
  public:
    void post(std::function<void()> event) override {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(event));
    }
    bool runOne() {
        std::function<void()> event;
        {
            std::lock_guard lock(mutex_);
            if (queue_.empty()) return false;
            event = std::move(queue_.front());
            queue_.pop_front();
        }
        event();
        return true;
    }
    void runAll() {
        while (runOne()) {
        }
    }
    std::size_t pending() {
        std::lock_guard lock(mutex_);
        return queue_.size();
    }
    // Waits (bounded) for the walking thread to post something.
    bool waitForPost() {
        for (int i = 0; i < 5000 && pending() == 0; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return pending() > 0;
    }

  private:
    std::mutex mutex_;
    std::deque<std::function<void()>> queue_;
};

class FileGrepTest : public ::testing::Test {
  protected:
    std::string root() const { return tree.folder().toStdString(); }

    // `relative` ("a/b/") below the tree, as the walk reports it.
    std::string below(const std::string& relative) const {
        return root() + test::nativeText(relative);
    }

    test::TempTree tree;
    QtEventSink sink;
    SearchEngine engine{sink};
};

}  // namespace kestrune::test
