#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <strings.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/FileGrep.h"
#include "platform/FolderWalk.h"
#include "platform/Paths.h"
#include "platform/qt/QtEventSink.h"
#include "support/EventPump.h"
#include "support/TempTree.h"

using namespace kestrune;
using platform::FileGrep;
using platform::SearchEngine;
using test::pumpUntil;

namespace {

void pumpFor(int milliseconds) {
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

// The walk as the file system lists it, written plainly as a recursion.
void referenceWalk(const std::string& folder, const std::string& mask,
                   std::vector<std::string>& log) {
    log.push_back("enter " + folder);
    std::vector<std::string> subfolders;
    if (DIR* dir = ::opendir(folder.c_str())) {
        while (const dirent* entry = ::readdir(dir)) {
            const std::string name = entry->d_name;
            if (name == "." || name == "..") continue;
            if (::strcasecmp(name.c_str(), mask.c_str()) == 0) log.push_back("match " + folder);
            struct stat info {};
            if (name[0] != '.' && ::lstat((folder + name).c_str(), &info) == 0 &&
                S_ISDIR(info.st_mode)) {
                subfolders.push_back(name);
            }
        }
        ::closedir(dir);
    }
    for (const auto& name : subfolders) referenceWalk(folder + name + "/", mask, log);
}

bool isSubsequence(const std::vector<std::string>& part, const std::vector<std::string>& whole) {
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

    // Several siblings at each level, copies at several depths, a hidden
    // folder with a copy, and a link back to the root.
    void buildSuite() {
        tree.file("orbisk.exe");
        tree.file("a/x/orbisk.exe");
        tree.mkdir("a/y/deep");
        tree.file("b/ORBISK.EXE");
        tree.file("b/z/w/Orbisk.exe");
        tree.file("b/z/other.exe");
        tree.mkdir("c");
        tree.file(".hidden/orbisk.exe");
        tree.file("a/.cache/orbisk.exe");
        ASSERT_EQ(::symlink("..", tree.absolute("a/up").toLocal8Bit().constData()), 0);
    }

    std::vector<std::string> reference(const std::string& mask) const {
        std::vector<std::string> log;
        referenceWalk(root(), mask, log);
        return log;
    }

    test::TempTree tree;
    QtEventSink sink;
    SearchEngine engine{sink};
};

TEST(NameMask, MatchesWithoutRegardToCaseAndWithWildcards) {
    struct Case {
        const char* mask;
        const char* name;
        bool matches;
    };
    const Case cases[] = {
        {"orbisk.exe", "ORBISK.EXE", true},
        {"TALVANO.exe", "talvano.exe", true},
        {"orbisk.exe", "orbisk.exe.bak", false},
        {"orbisk.exe", "orbisk.ex", false},
        {"*.exe", "Quenta.EXE", true},
        {"orb*", "orbisk.exe", true},
        {"?rbisk.exe", "Orbisk.exe", true},
        {"?rbisk.exe", "rbisk.exe", false},
        {"*k.e*e", "orbisk.exe", true},
        {"*k.e*e", "orbisk.ex", false},
        {"*", "", true},
        {"", "x", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::NameMask(c.mask).matches(c.name), c.matches)
            << c.mask << " vs " << c.name;
    }
}

// A search beside other work gets its share of the processor and wakes as
// soon as the disk answers: the normal class, never idle or batch.
TEST(SearchThreadPriority, IsTheNormalClassAtTheProgramsNiceValue) {
    int policy = -1, nice = -1;
    const int niceBefore = ::getpriority(PRIO_PROCESS, 0);
    std::thread([&] {
        const sched_param none{};
        ::pthread_setschedparam(::pthread_self(), SCHED_IDLE, &none);  // as a worker might start
        platform::setSearchThreadPriority();
        policy = ::sched_getscheduler(0);
        nice = ::getpriority(PRIO_PROCESS, 0);
    }).join();
    EXPECT_EQ(policy, SCHED_OTHER);
    EXPECT_EQ(nice, niceBefore);
}

TEST(SearchFolders, SplitsAtSemicolonsAndEndsEachWithASeparator) {
    struct Case {
        const char* dirs;
        std::vector<std::string> folders;
    };
    const Case cases[] = {
        {"", {"/"}},
        {"/suite", {"/suite/"}},
        {"/suite/", {"/suite/"}},
        {"/a;/b/;/c", {"/a/", "/b/", "/c/"}},
        {"/a;", {"/a/"}},
    };
    for (const auto& c : cases) EXPECT_EQ(platform::searchFolders(c.dirs), c.folders) << c.dirs;
}

TEST_F(FileGrepTest, SynchronousWalkFollowsTheListingDepthFirstWithMatchesBeforeSubfolders) {
    buildSuite();
    FileGrep grep(engine);
    Probe probe(grep);
    grep.ThreadedSearch = false;
    grep.Dirs = root();
    grep.FileMasks = "orbisk.exe";
    grep.start();
    EXPECT_EQ(probe.finished, 1);
    EXPECT_FALSE(grep.running());
    EXPECT_EQ(probe.log, reference("orbisk.exe"));
    ASSERT_FALSE(probe.folders.empty());
    EXPECT_EQ(probe.folders.front(), root());
    // The copy in the starting folder comes first; hidden folders never show.
    ASSERT_EQ(grep.results().size(), 4u);
    EXPECT_EQ(grep.results().front(), root() + ";");
    for (const auto& folder : probe.folders) EXPECT_EQ(folder.find("/."), std::string::npos);
}

TEST_F(FileGrepTest, BackgroundWalkDeliversTheSameInOrderOnTheUserInterfaceThread) {
    buildSuite();
    FileGrep grep(engine);
    Probe probe(grep);
    grep.Dirs = tree.path().toStdString();  // the separator is added
    grep.FileMasks = "ORBISK.EXE";
    grep.start();
    EXPECT_TRUE(grep.running());
    ASSERT_TRUE(pumpUntil([&] { return probe.finished > 0; }));
    pumpFor(50);
    EXPECT_EQ(probe.finished, 1);
    EXPECT_FALSE(grep.running());
    const auto expected = reference("orbisk.exe");
    EXPECT_TRUE(isSubsequence(probe.log, expected));  // progress may be thinned out
    std::vector<std::string> expectedLines;
    for (const auto& item : expected) {
        if (item.starts_with("match ")) expectedLines.push_back(item.substr(6) + ";");
    }
    EXPECT_EQ(grep.results(), expectedLines);
}

TEST_F(FileGrepTest, SeveralFoldersAreSearchedOneAfterAnother) {
    tree.file("one/sub/quenta.exe");
    tree.file("two/Quenta.exe");
    FileGrep grep(engine);
    Probe probe(grep);
    grep.ThreadedSearch = false;
    grep.FileMasks = "quenta.exe";
    grep.Dirs = tree.absolute("two").toStdString() + ";" + tree.absolute("missing").toStdString() +
                ";" + tree.absolute("one/").toStdString();
    grep.start();
    EXPECT_EQ(probe.finished, 1);
    const std::vector<std::string> folders = {root() + "two/", root() + "missing/", root() + "one/",
                                              root() + "one/sub/"};
    EXPECT_EQ(probe.folders, folders);
    const std::vector<std::string> lines = {root() + "two/;", root() + "one/sub/;"};
    EXPECT_EQ(grep.results(), lines);
}

TEST_F(FileGrepTest, EmptyFolderTextStartsAtTheRoot) {
    FileGrep grep(engine);
    std::vector<std::string> folders;
    grep.ThreadedSearch = false;
    grep.FileMasks = "orbisk.exe";
    grep.OnDirChange = [&](const std::string& folder) {
        folders.push_back(folder);
        grep.cancel();
    };
    bool finished = false;
    grep.OnFinished = [&] { finished = true; };
    grep.start();
    EXPECT_EQ(folders, std::vector<std::string>{"/"});
    EXPECT_FALSE(finished);
    EXPECT_FALSE(grep.running());
}

// The mount point of the file system that holds `path`, as coreutils sees it.
std::string mountPointOf(const QString& path) {
    QProcess stat;
    stat.start("stat", {"--format=%m", path});
    stat.waitForFinished();
    std::string point =
        QString::fromLocal8Bit(stat.readAllStandardOutput()).trimmed().toStdString();
    return point.empty() || point.back() == '/' ? point : point + "/";
}

TEST_F(FileGrepTest, TheCurrentDriveIsTheFileSystemOfTheCurrentFolder) {
    const QString previous = QDir::currentPath();
    const std::vector<QString> folders = {tree.mkdir("deep/below"), "/dev/shm", "/proc/self"};
    for (const QString& folder : folders) {
        if (!QDir::setCurrent(folder)) continue;
        EXPECT_EQ(platform::currentDriveRoot(), mountPointOf(folder)) << folder.toStdString();
        EXPECT_EQ(platform::searchFolders(""), std::vector<std::string>{mountPointOf(folder)});
    }
    QDir::setCurrent(previous);
}

// A walk from the root of a file system stays on it; from a folder below a
// root it goes everywhere below.
TEST_F(FileGrepTest, AWalkFromADriveRootDoesNotCrossIntoOtherFileSystems) {
    if (mountPointOf("/dev/shm") != "/dev/shm/" || mountPointOf("/dev") != "/dev/")
        GTEST_SKIP() << "needs /dev/shm mounted below /dev";
    QTemporaryDir elsewhere("/dev/shm/kestrune-walk-XXXXXX");
    if (!elsewhere.isValid()) GTEST_SKIP() << "/dev/shm is not writable";
    const QString mask = QFileInfo(elsewhere.path()).fileName() + ".exe";
    QFile(elsewhere.filePath(mask)).open(QIODevice::WriteOnly);
    const struct {
        std::string dirs;
        std::vector<std::string> results;
    } cases[] = {
        {"/dev/", {}},
        {"/dev/shm/", {elsewhere.path().toStdString() + "/;"}},
    };
    for (const auto& c : cases) {
        FileGrep grep(engine);
        Probe probe(grep);
        grep.ThreadedSearch = false;
        grep.Dirs = c.dirs;
        grep.FileMasks = mask.toStdString();
        grep.start();
        EXPECT_EQ(probe.finished, 1);
        EXPECT_EQ(grep.results(), c.results) << c.dirs;
        if (c.dirs != "/dev/") continue;
        for (const std::string& folder : probe.folders)
            EXPECT_NE(folder.rfind("/dev/shm/", 0), 0u) << folder;
    }
}

// As every platform operation does, the start folder is found in other
// letter case; the folders reported keep the letters as entered.
TEST_F(FileGrepTest, TheStartFolderIsFoundInOtherLetterCase) {
    tree.file("suite/bin/orbisk.exe");
    const struct {
        std::string dirs;
        std::vector<std::string> results;
    } cases[] = {
        {root() + "SUITE", {root() + "SUITE/bin/;"}},
        {root() + "Suite/BIN/", {root() + "Suite/BIN/;"}},
        {root() + "suite/", {root() + "suite/bin/;"}},
        {root() + "nowhere/", {}},
    };
    for (const auto& c : cases) {
        FileGrep grep(engine);
        Probe probe(grep);
        grep.ThreadedSearch = false;
        grep.Dirs = c.dirs;
        grep.FileMasks = "ORBISK.EXE";
        grep.start();
        EXPECT_EQ(probe.finished, 1) << c.dirs;
        EXPECT_EQ(grep.results(), c.results) << c.dirs;
        ASSERT_FALSE(probe.folders.empty());
        EXPECT_EQ(probe.folders.front(), platform::searchFolders(c.dirs).front());
    }
}

TEST_F(FileGrepTest, OnlyCopyInAHiddenFolderIsNotFound) {
    tree.file(".suite/orbisk.exe");
    tree.file("suite/.old/bin/orbisk.exe");
    FileGrep grep(engine);
    Probe probe(grep);
    grep.ThreadedSearch = false;
    grep.Dirs = root();
    grep.FileMasks = "orbisk.exe";
    grep.start();
    EXPECT_EQ(probe.finished, 1);
    EXPECT_TRUE(grep.results().empty());
    EXPECT_EQ(probe.folders, (std::vector<std::string>{root(), root() + "suite/"}));
}

TEST_F(FileGrepTest, OddEntriesNeitherStopNorLoopTheWalk) {
    tree.mkdir("links");
    const QByteArray base = tree.folder().toLocal8Bit();
    ASSERT_EQ(::symlink("..", base + "links/parent"), 0);
    ASSERT_EQ(::symlink(".", base + "links/self"), 0);
    ASSERT_EQ(::symlink(base + "links", base + "links/orbisk.exe"), 0);  // matches, not entered
    ASSERT_EQ(::mkfifo(base + "links/ORBISK.exe.fifo", 0600), 0);
    tree.mkdir("pipes");
    ASSERT_EQ(::mkfifo(base + "pipes/Orbisk.EXE", 0600), 0);
    const std::string raw = root() + "\xff\xfe";  // a name that is not UTF-8
    ASSERT_EQ(::mkdir(raw.c_str(), 0700), 0);
    ASSERT_EQ(::close(::creat((raw + "/orbisk.exe").c_str(), 0600)), 0);
    tree.file("closed/orbisk.exe");
    ::chmod(tree.absolute("closed").toLocal8Bit().constData(), 0);  // root reads it anyway

    FileGrep grep(engine);
    Probe probe(grep);
    grep.ThreadedSearch = false;
    grep.Dirs = root();
    grep.FileMasks = "orbisk.exe";
    grep.start();
    ::chmod(tree.absolute("closed").toLocal8Bit().constData(), 0700);
    EXPECT_EQ(probe.finished, 1);
    const auto& lines = grep.results();
    for (const std::string& expected : {root() + "links/;", root() + "pipes/;", raw + "/;"}) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
    }
    EXPECT_EQ(probe.folders.size(), 5u);  // links are not entered
}

TEST_F(FileGrepTest, FoldersRemovedDuringTheWalkArePassedOver) {
    for (const char* name : {"a", "b", "c"}) tree.file(QString(name) + "/sub/vendrix.exe");
    FileGrep grep(engine);
    Probe probe(grep);
    std::string kept;
    grep.ThreadedSearch = false;
    grep.Dirs = root();
    grep.FileMasks = "Vendrix.exe";
    grep.OnDirChange = [&, record = grep.OnDirChange](const std::string& folder) {
        record(folder);
        if (!kept.empty() || folder == root()) return;
        kept = folder;  // the first subfolder entered: the others go away now
        for (const char* name : {"a/", "b/", "c/"}) {
            if (root() + name != kept) QDir(tree.absolute(name)).removeRecursively();
        }
    };
    grep.start();
    EXPECT_EQ(probe.finished, 1);
    EXPECT_EQ(grep.results(), std::vector<std::string>{kept + "sub/;"});
}

TEST_F(FileGrepTest, StartWhileRunningDoesNothing) {
    tree.file("first/lumeric.exe");
    tree.file("second/lumeric.exe");
    FileGrep grep(engine);
    Probe probe(grep);
    grep.FileMasks = "lumeric.exe";
    grep.Dirs = tree.absolute("first").toStdString();
    grep.start();
    grep.Dirs = tree.absolute("second").toStdString();
    grep.start();
    ASSERT_TRUE(pumpUntil([&] { return probe.finished > 0; }));
    pumpFor(50);
    EXPECT_EQ(probe.finished, 1);
    EXPECT_EQ(grep.results(), std::vector<std::string>{root() + "first/;"});

    // Nor inside a synchronous search.
    grep.ThreadedSearch = false;
    int nested = 0;
    grep.OnDirChange = [&](const std::string&) {
        ++nested;
        grep.start();
    };
    grep.start();
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(probe.finished, 2);
}

TEST_F(FileGrepTest, SynchronousFinishedHandlerMayStartAgain) {
    tree.file("retry/mirondel.exe");
    FileGrep grep(engine);
    std::vector<std::string> events;
    grep.ThreadedSearch = false;
    grep.FileMasks = "Mirondel.exe";
    grep.Dirs = tree.absolute("nowhere").toStdString();
    grep.OnDirChange = [&](const std::string& folder) { events.push_back("enter " + folder); };
    grep.OnFinished = [&] {
        events.push_back("finished " + std::to_string(grep.results().size()));
        if (grep.results().empty()) {
            grep.Dirs = tree.absolute("retry").toStdString();
            grep.start();
            events.push_back("retry returned");
        }
    };
    grep.start();
    const std::vector<std::string> expected = {"enter " + root() + "nowhere/", "finished 0",
                                               "enter " + root() + "retry/", "finished 1",
                                               "retry returned"};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(grep.results(), std::vector<std::string>{root() + "retry/;"});
}

TEST_F(FileGrepTest, NothingIsDeliveredAfterCancelNotEvenWhatWasQueued) {
    for (int i = 0; i < 60; ++i) tree.file(QString("f%1/sleevit.exe").arg(i));
    ManualSink manual;
    SearchEngine own(manual);
    FileGrep grep(own);
    Probe probe(grep);
    grep.Dirs = root();
    grep.FileMasks = "sleevit.exe";
    grep.start();
    ASSERT_TRUE(manual.runOne());  // the walk begins
    ASSERT_TRUE(manual.waitForPost());
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    grep.cancel();
    EXPECT_FALSE(grep.running());
    for (int i = 0; i < 20; ++i) {
        manual.runAll();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_TRUE(probe.log.empty());
    EXPECT_EQ(probe.finished, 0);
    EXPECT_TRUE(grep.results().empty());

    // A new start is not confused by the old walk's leftovers.
    grep.start();
    for (int i = 0; i < 10000 && probe.finished == 0; ++i) {
        if (!manual.runOne()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(probe.finished, 1);
    EXPECT_EQ(grep.results().size(), 60u);
}

TEST_F(FileGrepTest, DestroyingWhileSearchingIsSafe) {
    for (int i = 0; i < 60; ++i) tree.file(QString("f%1/g/talvano.exe").arg(i));
    {
        ManualSink manual;
        auto own = std::make_unique<SearchEngine>(manual);
        FileGrep grep(*own);
        Probe probe(grep);
        grep.Dirs = root();
        grep.FileMasks = "TALVANO.exe";
        grep.start();
        ASSERT_TRUE(manual.runOne());
        ASSERT_TRUE(manual.waitForPost());
        own.reset();  // stops and joins the walk
        manual.runAll();
        EXPECT_EQ(probe.finished, 0);
        EXPECT_FALSE(grep.running());
    }
    bool calledAfterDestruction = false;
    bool destroyed = false;
    auto grep = std::make_unique<FileGrep>(engine);
    grep->Dirs = root();
    grep->FileMasks = "TALVANO.exe";
    bool entered = false;
    grep->OnDirChange = [&](const std::string&) {
        calledAfterDestruction |= destroyed;
        entered = true;
    };
    grep->OnFinished = [&] { calledAfterDestruction |= destroyed; };
    grep->start();
    ASSERT_TRUE(pumpUntil([&] { return entered; }));
    grep.reset();
    destroyed = true;
    pumpFor(100);
    EXPECT_FALSE(calledAfterDestruction);
}

TEST_F(FileGrepTest, OtherSearchesGoOnWhileAFinishedHandlerWaitsInAPrompt) {
    tree.file("bin/vendrix.exe");
    FileGrep first(engine), second(engine);
    Probe secondProbe(second);
    bool secondFinishedDuringPrompt = false;
    first.OnFinished = [&] {
        // Stands for the modal retry prompt: a nested event loop.
        pumpUntil([&] { return secondProbe.finished > 0; });
        secondFinishedDuringPrompt = secondProbe.finished > 0;
    };
    for (FileGrep* grep : {&first, &second}) {
        grep->Dirs = root();
        grep->FileMasks = "lumeric.exe";
        grep->start();
    }
    ASSERT_TRUE(pumpUntil([&] { return !first.running(); }));
    EXPECT_TRUE(secondFinishedDuringPrompt);
}

// Progress is one event for every search that shares the walk: after any
// single event each of them has been told the same folders.
TEST_F(FileGrepTest, ProgressIsOneEventForEverySearchOfAWalk) {
    for (int i = 0; i < 40; ++i) tree.file(QString("d%1/e/f/readme.txt").arg(i));
    tree.file("d7/e/quenta.exe");
    ManualSink manual;
    SearchEngine own(manual);
    SevenSearches seven(own, root());
    auto& greps = seven.greps;
    auto& probes = seven.probes;
    const auto finished = [&] { return seven.allFinished(); };
    int events = 0;
    for (int i = 0; i < 20000 && !finished(); ++i) {
        if (!manual.runOne()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        ++events;
        for (const auto& probe : probes) EXPECT_EQ(probe->folders, probes[0]->folders);
    }
    ASSERT_TRUE(finished());
    EXPECT_FALSE(probes[0]->folders.empty());
    EXPECT_EQ(greps[6]->results(), std::vector<std::string>{root() + "d7/e/;"});
    // The walk's start, each folder once, the match, seven finishes.
    EXPECT_LE(events, 1 + static_cast<int>(probes[0]->folders.size()) + 1 + 7);
}

TEST_F(FileGrepTest, SearchesStartedTogetherShareAWalkWithTheResultsOfSeparateOnes) {
    const QStringList files = {"bin/orbisk.exe",     "bin/Mirondel.exe",  "x/y/SLEEVIT.EXE",
                               "x/TALVANO.exe",      "x/y/z/talvano.exe", "v/Vendrix.exe",
                               "q/quenta.exe",       "q2/w/Quenta.EXE",   ".h/lumeric.exe",
                               "n1/n2/n3/readme.txt"};
    for (const auto& file : files) tree.file(file);
    SevenSearches seven(engine, root());
    const auto& masks = SevenSearches::kMasks;
    auto& greps = seven.greps;
    auto& probes = seven.probes;
    // One joining later, once the shared walk is under way, still sees it all.
    FileGrep late(engine);
    Probe lateProbe(late);
    ASSERT_TRUE(pumpUntil([&] { return !probes[0]->folders.empty(); }));
    late.Dirs = root();
    late.FileMasks = "quenta.exe";
    late.start();

    auto allFinished = [&] { return seven.allFinished() && lateProbe.finished > 0; };
    ASSERT_TRUE(pumpUntil(allFinished));
    pumpFor(50);
    for (std::size_t i = 0; i < masks.size(); ++i) {
        FileGrep alone(engine);
        alone.ThreadedSearch = false;
        alone.Dirs = root();
        alone.FileMasks = masks[i];
        alone.start();
        EXPECT_EQ(greps[i]->results(), alone.results()) << masks[i];
        EXPECT_EQ(probes[i]->finished, 1) << masks[i];
        EXPECT_TRUE(isSubsequence(probes[i]->log, reference(masks[i]))) << masks[i];
    }
    EXPECT_EQ(greps[3]->results().size(), 2u);
    EXPECT_TRUE(greps[4]->results().empty());
    EXPECT_EQ(late.results(), greps[6]->results());
    EXPECT_EQ(lateProbe.finished, 1);
}

}  // namespace
