// Seven program searches over one large tree, against `find` on the same tree.
//
// Builds a synthetic tree (default 100,000 leaf folders with three files each),
// warms the cache, times `find TREE -iname orbisk.exe`, then starts the seven
// searches together under a running event loop and times them until all have
// finished. Meanwhile a 5 ms timer measures how late the user-interface thread
// gets to it. Prints the ratio to find, the 99th percentile of the lateness
// and the peak resident set size.
//
// Usage: bench_file_search [leaf-folders]

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/FileGrep.h"
#include "platform/qt/QtEventSink.h"

using namespace kestrune;

namespace {

const char* const kMasks[] = {"orbisk.exe",  "Mirondel.exe", "sleevit.exe", "TALVANO.exe",
                              "lumeric.exe", "Vendrix.exe",  "quenta.exe"};

void touch(const std::string& path) {
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd >= 0) ::close(fd);
}

// Three levels: 20 x 50 x (leaves / 1000) folders; three files per leaf.
// Some programs are planted (one twice), some are missing.
struct TreeShape {
    long leaves;
    long folders = 0;
    long files = 0;
};

void buildTree(const std::string& root, TreeShape& shape) {
    const long perSecond = std::max(1L, shape.leaves / 1000);
    char name[64];
    ::mkdir(root.c_str(), 0755);
    ++shape.folders;
    long leaf = 0;
    for (int a = 0; a < 20; ++a) {
        std::snprintf(name, sizeof name, "/area%02d", a);
        const std::string first = root + name;
        ::mkdir(first.c_str(), 0755);
        ++shape.folders;
        for (int b = 0; b < 50; ++b) {
            std::snprintf(name, sizeof name, "/group%02d", b);
            const std::string second = first + name;
            ::mkdir(second.c_str(), 0755);
            ++shape.folders;
            for (long c = 0; c < perSecond; ++c, ++leaf) {
                std::snprintf(name, sizeof name, "/item%04ld", c);
                const std::string third = second + name;
                ::mkdir(third.c_str(), 0755);
                ++shape.folders;
                for (const char* file : {"/track.mp3", "/cover.jpg", "/notes.txt"}) {
                    touch(third + file);
                    ++shape.files;
                }
            }
        }
    }
    const std::string deep = root + "/area19/group49/item0000";
    const std::string middle = root + "/area10/group25/item0000";
    touch(deep + "/ORBISK.EXE");
    touch(middle + "/talvano.exe");
    touch(deep + "/TALVANO.exe");
    touch(root + "/area00/group00/item0000/Quenta.exe");
    touch(middle + "/VENDRIX.exe");
    shape.files += 5;
}

// Where the tree goes: $KESTRUNE_BENCH_DIR, else memory-backed /dev/shm (a disk
// mounted with "discard" takes minutes to delete a tree this size), else /tmp.
std::string benchBase() {
    if (const char* chosen = std::getenv("KESTRUNE_BENCH_DIR"); chosen && *chosen) return chosen;
    struct stat info {};
    if (::stat("/dev/shm", &info) == 0 && S_ISDIR(info.st_mode) && ::access("/dev/shm", W_OK) == 0)
        return "/dev/shm";
    return "/tmp";
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double cpuSeconds(const rusage& usage) {
    auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double ownCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return cpuSeconds(usage);
}

// Wall time and CPU time; on a loaded machine the CPU times compare fairer.
struct Timing {
    double wall = 1e9;
    double cpu = 1e9;
    void keepBest(const Timing& other) {
        wall = std::min(wall, other.wall);
        cpu = std::min(cpu, other.cpu);
    }
};

Timing runFind(const std::string& root) {
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::execlp("find", "find", root.c_str(), "-iname", "orbisk.exe", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    rusage usage{};
    ::wait4(child, &status, 0, &usage);
    return {secondsSince(start), cpuSeconds(usage)};
}

long peakRssKilobytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

struct SearchRound {
    Timing time;
    std::vector<double> latenessMs;
    long folderEvents = 0;
    std::vector<std::string> firstResults;
};

SearchRound runSevenSearches(platform::SearchEngine& engine, const std::string& root) {
    SearchRound round;
    std::vector<std::unique_ptr<platform::FileGrep>> greps;
    int finished = 0;
    QEventLoop loop;
    for (const char* mask : kMasks) {
        auto grep = std::make_unique<platform::FileGrep>(engine);
        grep->Dirs = root;
        grep->FileMasks = mask;
        grep->OnDirChange = [&round](const std::string&) { ++round.folderEvents; };
        grep->OnFinished = [&] {
            if (++finished == static_cast<int>(std::size(kMasks))) loop.quit();
        };
        greps.push_back(std::move(grep));
    }

    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(5);
    QElapsedTimer sinceTick;
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        round.latenessMs.push_back(std::max(0.0, sinceTick.nsecsElapsed() / 1e6 - 5.0));
        sinceTick.restart();
    });

    const auto start = std::chrono::steady_clock::now();
    const double cpuAtStart = ownCpuSeconds();
    sinceTick.start();
    ticker.start();
    for (auto& grep : greps) grep->start();
    loop.exec();
    round.time = {secondsSince(start), ownCpuSeconds() - cpuAtStart};
    ticker.stop();
    for (auto& grep : greps) {
        round.firstResults.push_back(grep->results().empty() ? "-" : grep->results().front());
    }
    return round;
}

double percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
    return values[at];
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    TreeShape shape{argc > 1 ? std::atol(argv[1]) : 100000};

    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::string pattern = benchBase() + "/kestrune-bench-XXXXXX";
    if (!::mkdtemp(pattern.data())) return 1;
    const std::string root = pattern + "/suite";
    auto started = std::chrono::steady_clock::now();
    buildTree(root, shape);
    std::printf("tree in %s: %ld folders, %ld files, built in %.1f s\n", root.c_str(),
                shape.folders, shape.files, secondsSince(started));

    runFind(root);  // warms the cache
    Timing find;
    for (int i = 0; i < 3; ++i) find.keepBest(runFind(root));
    std::printf("find -iname orbisk.exe:   %.3f s wall, %.3f s CPU (best of 3)\n", find.wall,
                find.cpu);

    const long rssBefore = peakRssKilobytes();
    QtEventSink sink;
    platform::SearchEngine engine(sink);
    SearchRound best;
    Timing searches;
    std::vector<double> lateness;
    for (int i = 0; i < 3; ++i) {
        SearchRound round = runSevenSearches(engine, root);
        lateness.insert(lateness.end(), round.latenessMs.begin(), round.latenessMs.end());
        searches.keepBest(round.time);
        best = std::move(round);
    }
    std::printf(
        "seven searches together: %.3f s wall, %.3f s CPU (best of 3), %ld progress events\n",
        searches.wall, searches.cpu, best.folderEvents);
    for (std::size_t i = 0; i < std::size(kMasks); ++i) {
        std::printf("  %-13s %s\n", kMasks[i], best.firstResults[i].c_str());
    }
    std::printf("ratio to find:            %.2f wall, %.2f CPU (goal < 1.5)\n",
                searches.wall / find.wall, searches.cpu / find.cpu);
    std::printf(
        "UI lateness (5 ms timer): p99 %.2f ms, max %.2f ms over %zu ticks (goal p99 < 50)\n",
        percentile(lateness, 0.99), percentile(lateness, 1.0), lateness.size());
    std::printf("peak RSS: %ld kB (%ld kB before the searches)\n", peakRssKilobytes(), rssBefore);

    started = std::chrono::steady_clock::now();
    std::filesystem::remove_all(pattern);
    std::printf("tree removed in %.1f s\n", secondsSince(started));
    return 0;
}
