// The program's seven searches over one large tree, against `find` on the
// same tree, and a change of the suite folder while they run.
//
// 1. Lays the tree once (about 101,000 folders and 300,000 files) below
//    $KESTRUNE_BENCH_DIR (default /var/tmp/kestrune-bench), outside any
//    checkout, and reuses it while its shape is the same.
// 2. Times, interleaved round by round, the seven searches started together
//    (as the program starts them, in the background) and one
//    `find TREE -iname orbisk.exe`: on an idle machine, then with a busy
//    loop at nice 19 on every core. Warm caches; cold too where dropping
//    them is allowed (root, /proc/sys/vm/drop_caches). Prints the medians.
// 3. Starts the real main window on the tree, presses F8 while the searches
//    run and picks a small suite: prints how long until every tab shows the
//    small suite's folders, and how late a 5 ms timer on the window's thread
//    was all the while (99th percentile).
//
// Usage: bench_file_search [warm-rounds [cold-rounds]]   (default 5 and 3;
//        cold rounds drop the caches of the whole machine: 0 leaves them)

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "commands/Dialogs.h"
#include "commands/location/SuiteLocationCommand.h"
#include "core/services/QtEventSink.h"
#include "core/services/Services.h"
#include "platform/FileGrep.h"
#include "platform/Registry.h"
#include "ui/app/MainWindowTestAccess.h"
#include "ui/location/SuiteLocationDialog.h"

using namespace kestrune;

namespace {

const char* const kMasks[] = {"orbisk.exe",  "Mirondel.exe", "sleevit.exe", "TALVANO.exe",
                              "lumeric.exe", "Vendrix.exe",  "quenta.exe"};

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void touch(const std::string& path) {
    const int fd = ::open(path.c_str(), O_CREAT | O_WRONLY | O_TRUNC, 0644);
    if (fd >= 0) ::close(fd);
}

// ---------------------------------------------------------------- the tree

// 20 x 50 x 100 leaf folders with three files each; some programs planted
// (one twice), some missing.
struct TreeShape {
    long folders = 0;
    long files = 0;
};

TreeShape buildTree(const std::string& root) {
    TreeShape shape;
    char name[64];
    ::mkdir(root.c_str(), 0755);
    ++shape.folders;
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
            for (int c = 0; c < 100; ++c) {
                std::snprintf(name, sizeof name, "/item%04d", c);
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
    const std::string deep = root + "/area19/group49/item0099";
    const std::string middle = root + "/area10/group25/item0000";
    for (const std::string& file :
         {deep + "/ORBISK.EXE", middle + "/talvano.exe", deep + "/TALVANO.exe",
          middle + "/VENDRIX.exe", root + "/area00/group00/item0000/Quenta.exe"}) {
        touch(file);
        ++shape.files;
    }
    return shape;
}

std::string benchBase() {
    if (const char* chosen = std::getenv("KESTRUNE_BENCH_DIR"); chosen && *chosen) return chosen;
    return "/var/tmp/kestrune-bench";
}

// The tree below `base`, laid now unless a complete one of this shape is there.
std::string largeTree(const std::string& base) {
    const std::string root = base + "/tree";
    const std::string marker = base + "/tree-complete";
    std::string shape;
    std::getline(std::ifstream(marker), shape);
    if (!shape.empty()) {
        std::printf("tree %s (%s), laid before\n", root.c_str(), shape.c_str());
        return root;
    }
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);  // a tree left half laid
    std::filesystem::create_directories(base, ignored);
    const auto start = Clock::now();
    const TreeShape built = buildTree(root);
    shape = std::to_string(built.folders) + " folders, " + std::to_string(built.files) + " files";
    std::ofstream(marker) << shape << '\n';
    std::printf("tree %s (%s), laid in %.1f s\n", root.c_str(), shape.c_str(), secondsSince(start));
    return root;
}

// ---------------------------------------------------------------- load and caches

// One busy loop at nice 19 on every core while it lives.
class BusyLoops {
  public:
    BusyLoops() {
        const long cores = std::max(1L, ::sysconf(_SC_NPROCESSORS_ONLN));
        for (long i = 0; i < cores; ++i) {
            const pid_t child = ::fork();
            if (child == 0) {
                ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the benchmark
                [[maybe_unused]] const int niced = ::nice(19);
                volatile unsigned long spins = 0;
                for (;;) spins = spins + 1;
            }
            if (child > 0) children_.push_back(child);
        }
    }
    ~BusyLoops() {
        for (const pid_t child : children_) ::kill(child, SIGKILL);
        for (const pid_t child : children_) ::waitpid(child, nullptr, 0);
    }
    BusyLoops(const BusyLoops&) = delete;
    BusyLoops& operator=(const BusyLoops&) = delete;

  private:
    std::vector<pid_t> children_;
};

bool dropCaches() {
    ::sync();
    std::ofstream drop("/proc/sys/vm/drop_caches");
    drop << "3\n";
    drop.flush();
    return drop.good();
}

// ---------------------------------------------------------------- the two searches

double runFind(const std::string& root) {
    const auto start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        const int null = ::open("/dev/null", O_WRONLY);
        ::dup2(null, STDOUT_FILENO);
        ::execlp("find", "find", root.c_str(), "-iname", "orbisk.exe", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::waitpid(child, nullptr, 0);
    return secondsSince(start);
}

// How late a 5 ms timer on the window's thread fires, while it lives.
class LatenessProbe {
  public:
    LatenessProbe() {
        ticker_.setTimerType(Qt::PreciseTimer);
        ticker_.setInterval(5);
        QObject::connect(&ticker_, &QTimer::timeout, [this] {
            late.push_back(std::max(0.0, sinceTick_.nsecsElapsed() / 1e6 - 5.0));
            sinceTick_.restart();
        });
        sinceTick_.start();
        ticker_.start();
    }
    std::vector<double> late;  // milliseconds, one per tick

  private:
    QTimer ticker_;
    QElapsedTimer sinceTick_;
};

double percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[static_cast<std::size_t>(share * static_cast<double>(values.size() - 1))];
}

// Counts what the walk posts to the window's thread.
class CountingSink : public platform::EventSink {
  public:
    explicit CountingSink(platform::EventSink& next) : next_(next) {}
    void post(std::function<void()> event) override {
        ++posted;
        next_.post(std::move(event));
    }
    long posted = 0;

  private:
    platform::EventSink& next_;
};

struct SearchRound {
    double wall = 0;
    std::vector<double> late;
    long events = 0;
    long progressPerSearch = 0;
    std::vector<std::string> firstResults;
};

// The seven searches started in one turn, as the program starts them; ends
// when all seven have finished.
SearchRound runSevenSearches(QtEventSink& qtSink, const std::string& root) {
    CountingSink sink(qtSink);
    platform::SearchEngine engine(sink);
    SearchRound round;
    std::vector<std::unique_ptr<platform::FileGrep>> greps;
    int finished = 0;
    QEventLoop loop;
    for (const char* mask : kMasks) {
        auto grep = std::make_unique<platform::FileGrep>(engine);
        grep->Dirs = root;
        grep->FileMasks = mask;
        grep->OnFinished = [&] {
            if (++finished == static_cast<int>(std::size(kMasks))) loop.quit();
        };
        greps.push_back(std::move(grep));
    }
    greps.front()->OnDirChange = [&round](const std::string&) { ++round.progressPerSearch; };
    const LatenessProbe probe;
    const auto start = Clock::now();
    for (auto& grep : greps) grep->start();
    loop.exec();
    round.wall = secondsSince(start);
    round.late = probe.late;
    round.events = sink.posted;
    for (auto& grep : greps)
        round.firstResults.push_back(grep->results().empty() ? "-" : grep->results().front());
    return round;
}

double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

// Alternates which of the two goes first, so that neither always meets the
// other's cache or the other's leftovers.
void compare(const char* title, QtEventSink& sink, const std::string& root, int rounds, bool cold) {
    std::vector<double> finds, searches, ratios, late;
    SearchRound last;
    if (!cold) {
        runFind(root);  // warms the cache
        runSevenSearches(sink, root);
    }
    for (int i = 0; i < rounds; ++i) {
        const auto timeFind = [&] {
            if (cold) dropCaches();
            finds.push_back(runFind(root));
        };
        const auto timeSearch = [&] {
            if (cold) dropCaches();
            last = runSevenSearches(sink, root);
            searches.push_back(last.wall);
            late.insert(late.end(), last.late.begin(), last.late.end());
        };
        if (i % 2 == 0) {
            timeFind();
            timeSearch();
        } else {
            timeSearch();
            timeFind();
        }
        ratios.push_back(searches.back() / finds.back());
        std::printf("  %s round %d: find %.3f s, seven searches %.3f s\n", title, i + 1,
                    finds.back(), searches.back());
    }
    std::printf(
        "%-22s find %.3f s, seven searches %.3f s: ratio of medians %.2f, median ratio "
        "%.2f (goal <= 1.0), %d rounds\n",
        title, median(finds), median(searches), median(searches) / median(finds), median(ratios),
        rounds);
    std::printf(
        "%-22s %ld events posted to the window's thread, %ld progress texts per search; "
        "5 ms timer late by p99 %.2f ms\n",
        "", last.events, last.progressPerSearch, percentile(late, 0.99));
}

// ---------------------------------------------------------------- F8 while searching

// Answers every box as a user who confirms: Yes, OK, the folder given.
class ConfirmingDialogs : public Dialogs {
  public:
    explicit ConfirmingDialogs(QString folder) : folder_(std::move(folder)) {}
    void showMessage(const QString&) override {}
    bool askYesNo(const QString&, const QString&) override { return true; }
    bool inputQuery(const QString&, const QString&, QString&) override { return false; }
    bool browseFolder(QString& folder) override {
        folder = folder_;
        return true;
    }
    void showError(const QString& text) override {
        std::printf("error box: %s\n", qPrintable(text));
    }

  private:
    QString folder_;
};

std::string makeSmallSuite(const std::string& base) {
    const std::string small = base + "/small-suite";
    ::mkdir(small.c_str(), 0755);
    for (const char* mask : kMasks) touch(small + "/" + mask);
    return small;
}

void changeFolderWhileSearching(const std::string& base, const std::string& root) {
    const std::string small = makeSmallSuite(base);
    const std::string profile = base + "/profile";
    for (const char* name : {"", "/config", "/data", "/cache"})
        ::mkdir((profile + name).c_str(), 0755);
    ::setenv("XDG_CONFIG_HOME", (profile + "/config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (profile + "/data").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (profile + "/cache").c_str(), 1);
    Services services(platform::Paths::fromEnvironment(profile + "/kestrune"));
    ConfirmingDialogs dialogs(QString::fromStdString(small));
    services.registry().createKey(platform::RootKey::LocalMachine, "Software\\Nalvor");
    platform::RegValue location;
    location.type = platform::ValueType::String;
    location.text = root + "/";
    services.registry().setValue(platform::RootKey::LocalMachine, "Software\\Nalvor", "Location",
                                 location);

    MainWindow main(services, dialogs);
    SuiteLocationDialog browse(main, &main);
    testAccess(main).setWindows(nullptr, nullptr, &browse);
    main.show();
    // From the first repaint on; the start-up itself is another benchmark's.
    QCoreApplication::processEvents();
    const auto started = Clock::now();
    std::optional<LatenessProbe> probe;
    probe.emplace();
    const QString shownSmall = QString::fromStdString(small + "/");
    const auto allSmall = [&] {
        for (ProgramId id : SuiteCatalogue::searchStartOrder())
            if (testAccess(main).programLocation(id) != shownSmall) return false;
        return true;
    };

    QEventLoop loop;
    double pressedAt = 0, doneAt = 0;
    bool stillSearching = false;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const bool searching =
            testAccess(main).programLocation(ProgramId::Orbisk).startsWith("Searching in ");
        if (pressedAt == 0 && searching && secondsSince(started) > 1.0) {
            // F8, as a user does a second into the start-up searches.
            pressedAt = secondsSince(started);
            stillSearching = !testAccess(main).inventory().searchesEnded();
            QTimer::singleShot(50, [&] {
                browse.browseButton->click();
                browse.okButton->click();
            });
            changeSonavelPath(main);
        } else if (pressedAt > 0 && doneAt == 0 && allSmall()) {
            doneAt = secondsSince(started);
            // The window goes on a moment after the new searches.
            QTimer::singleShot(500, &loop, &QEventLoop::quit);
        }
    });
    watch.start(2);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    const std::vector<double> lateness = probe->late;
    probe.reset();
    std::printf(
        "F8 during the searches: %s at %.2f s; every tab on the small suite %.3f s after "
        "F8\n",
        stillSearching ? "they still ran" : "they had ENDED", pressedAt,
        doneAt > 0 ? doneAt - pressedAt : -1.0);
    std::printf(
        "UI lateness (5 ms timer) throughout: p99 %.2f ms, max %.2f ms over %zu ticks "
        "(goal p99 < 20)\n",
        percentile(lateness, 0.99), percentile(lateness, 1.0), lateness.size());
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication application(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    const int coldRounds = argc > 2 ? std::max(0, std::atoi(argv[2])) : 3;
    const std::string base = benchBase();
    const std::string root = largeTree(base);

    QtEventSink sink;
    const SearchRound check = runSevenSearches(sink, root);
    for (std::size_t i = 0; i < std::size(kMasks); ++i)
        std::printf("  %-13s %s\n", kMasks[i], check.firstResults[i].c_str());

    compare("warm, idle machine:", sink, root, rounds, false);
    {
        const BusyLoops busy;
        compare("warm, busy loops:", sink, root, rounds, false);
    }
    changeFolderWhileSearching(base, root);
    if (coldRounds == 0) {
        std::printf("cold: not measured (0 rounds asked)\n");
    } else if (dropCaches()) {
        compare("cold, idle machine:", sink, root, coldRounds, true);
        const BusyLoops busy;
        compare("cold, busy loops:", sink, root, coldRounds, true);
    } else {
        std::printf(
            "cold: not measured, the page cache cannot be dropped here "
            "(/proc/sys/vm/drop_caches refused)\n");
    }
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("peak RSS: %ld kB\n", usage.ru_maxrss);
    return 0;
}
