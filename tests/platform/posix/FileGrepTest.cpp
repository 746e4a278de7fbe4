// The file search where POSIX has its own: the listing order as readdir
// gives it, names beginning with a dot, links, pipes, names that are not
// UTF-8, mount points and thread scheduling.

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
#include <algorithm>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

#include "core/services/QtEventSink.h"
#include "platform/FileGrep.h"
#include "platform/FileGrepFixture.h"
#include "platform/FolderWalk.h"
#include "platform/Paths.h"
#include "support/EventPump.h"
#include "support/TempTree.h"

using namespace kestrune;
using namespace kestrune::test;

namespace {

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

// Several siblings at each level, copies at several depths, a hidden folder
// with a copy, and a link back to the root.
void buildSuite(test::TempTree& tree) {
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

std::vector<std::string> reference(const std::string& root, const std::string& mask) {
    std::vector<std::string> log;
    referenceWalk(root, mask, log);
    return log;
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

// The read-ahead only saves time where the processor has some to spare: ten
// nice steps weaker, in the normal class still, never idle.
TEST(SearchThreadPriority, TheReadAheadIsTenStepsWeakerInTheNormalClass) {
    int policy = -1, nice = -1;
    const int niceBefore = ::getpriority(PRIO_PROCESS, 0);
    std::thread([&] {
        platform::setSearchThreadPriority();
        platform::setReadAheadThreadPriority();
        policy = ::sched_getscheduler(0);
        nice = ::getpriority(PRIO_PROCESS, 0);
    }).join();
    EXPECT_EQ(policy, SCHED_OTHER);
    EXPECT_EQ(nice, std::min(niceBefore + 10, 19));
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
    buildSuite(tree);
    SearchToItsEnd run(engine, root(), "orbisk.exe");
    FileGrep& grep = run.grep;
    Probe& probe = run.probe;
    EXPECT_EQ(probe.finished, 1);
    EXPECT_FALSE(grep.running());
    EXPECT_EQ(probe.log, reference(root(), "orbisk.exe"));
    ASSERT_FALSE(probe.folders.empty());
    EXPECT_EQ(probe.folders.front(), root());
    // The copy in the starting folder comes first; hidden folders never show.
    ASSERT_EQ(grep.results().size(), 4u);
    EXPECT_EQ(grep.results().front(), root() + ";");
    for (const auto& folder : probe.folders) EXPECT_EQ(folder.find("/."), std::string::npos);
}

TEST_F(FileGrepTest, BackgroundWalkDeliversTheSameInOrderOnTheUserInterfaceThread) {
    buildSuite(tree);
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
    const auto expected = reference(root(), "orbisk.exe");
    EXPECT_TRUE(isSubsequence(probe.log, expected));  // progress may be thinned out
    std::vector<std::string> expectedLines;
    for (const auto& item : expected) {
        if (item.starts_with("match ")) expectedLines.push_back(item.substr(6) + ";");
    }
    EXPECT_EQ(grep.results(), expectedLines);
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
        SearchToItsEnd run(engine, c.dirs, mask.toStdString());
        FileGrep& grep = run.grep;
        Probe& probe = run.probe;
        EXPECT_EQ(probe.finished, 1);
        EXPECT_EQ(grep.results(), c.results) << c.dirs;
        if (c.dirs != "/dev/") continue;
        for (const std::string& folder : probe.folders)
            EXPECT_NE(folder.rfind("/dev/shm/", 0), 0u) << folder;
    }
}

TEST_F(FileGrepTest, OnlyCopyInAHiddenFolderIsNotFound) {
    tree.file(".suite/orbisk.exe");
    tree.file("suite/.old/bin/orbisk.exe");
    SearchToItsEnd run(engine, root(), "orbisk.exe");
    FileGrep& grep = run.grep;
    Probe& probe = run.probe;
    EXPECT_EQ(probe.finished, 1);
    EXPECT_TRUE(grep.results().empty());
    EXPECT_EQ(probe.folders, (std::vector<std::string>{root(), root() + "suite/"}));
}

TEST_F(FileGrepTest, OddEntriesNeitherStopNorLoopTheWalk) {
    tree.mkdir("links");
    const QByteArray base = tree.folder().toLocal8Bit();
    ASSERT_EQ(::symlink("..", base + "links/parent"), 0);
    ASSERT_EQ(::symlink(".", base + "links/self"), 0);
    ASSERT_EQ(::symlink(base + "links", base + "links/orbisk.exe"), 0);  // no file, not entered
    ASSERT_EQ(::mkfifo(base + "links/ORBISK.exe.fifo", 0600), 0);
    tree.mkdir("pipes");
    ASSERT_EQ(::mkfifo(base + "pipes/Orbisk.EXE", 0600), 0);
    const std::string raw = root() + "\xff\xfe";  // a name that is not UTF-8
    ASSERT_EQ(::mkdir(raw.c_str(), 0700), 0);
    ASSERT_EQ(::close(::creat((raw + "/orbisk.exe").c_str(), 0600)), 0);
    tree.file("closed/orbisk.exe");
    ::chmod(tree.absolute("closed").toLocal8Bit().constData(), 0);  // root reads it anyway

    SearchToItsEnd run(engine, root(), "orbisk.exe");
    FileGrep& grep = run.grep;
    Probe& probe = run.probe;
    ::chmod(tree.absolute("closed").toLocal8Bit().constData(), 0700);
    EXPECT_EQ(probe.finished, 1);
    // A link to a folder and a pipe of the program's name are no program.
    std::vector<std::string> lines = grep.results();
    std::sort(lines.begin(), lines.end());
    EXPECT_EQ(lines, std::vector<std::string>({root() + "closed/;", raw + "/;"}));
    EXPECT_EQ(probe.folders.size(), 5u);  // links are not entered
}

// A program is a regular file, or a link to one (as a shortcut to a file is
// on Windows); a pipe, a device, a folder or a link to none of these is not,
// whatever its name.
TEST_F(FileGrepTest, OnlyRegularFilesAndLinksToThemArePrograms) {
    struct Case {
        const char* folder;
        std::function<int(const std::string& path)> make;
        bool program;
    };
    tree.file("target.bin", "MZ");
    tree.mkdir("targetdir");
    const std::string base = root();
    ASSERT_EQ(::mkfifo((base + "target.fifo").c_str(), 0600), 0);
    const Case cases[] = {
        {"plain", [](const std::string& p) { return ::close(::creat(p.c_str(), 0600)); }, true},
        {"fifo", [](const std::string& p) { return ::mkfifo(p.c_str(), 0600); }, false},
        {"folder", [](const std::string& p) { return ::mkdir(p.c_str(), 0700); }, false},
        {"tofile",
         [&](const std::string& p) { return ::symlink((base + "target.bin").c_str(), p.c_str()); },
         true},
        {"tofolder",
         [&](const std::string& p) { return ::symlink((base + "targetdir").c_str(), p.c_str()); },
         false},
        {"tofifo",
         [&](const std::string& p) { return ::symlink((base + "target.fifo").c_str(), p.c_str()); },
         false},
        {"todevice", [](const std::string& p) { return ::symlink("/dev/null", p.c_str()); }, false},
        {"dangling",
         [&](const std::string& p) { return ::symlink((base + "gone").c_str(), p.c_str()); },
         false},
    };
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        tree.mkdir(c.folder);
        ASSERT_EQ(c.make(base + c.folder + "/ORBISK.exe"), 0) << c.folder;
        if (c.program) expected.push_back(base + c.folder + "/;");
    }

    SearchToItsEnd run(engine, root(), "orbisk.exe");
    std::vector<std::string> lines = run.grep.results();
    std::sort(lines.begin(), lines.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines, expected);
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
        EXPECT_TRUE(isSubsequence(probes[i]->log, reference(root(), masks[i]))) << masks[i];
    }
    EXPECT_EQ(greps[3]->results().size(), 2u);
    EXPECT_TRUE(greps[4]->results().empty());
    EXPECT_EQ(late.results(), greps[6]->results());
    EXPECT_EQ(lateProbe.finished, 1);
}

}  // namespace
