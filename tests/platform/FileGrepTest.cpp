// The file search on every back end: masks, several starting folders,
// letter case, folders that go away, and what is delivered when: restarts,
// cancelling, destruction, prompts and progress shared by searches.

#include <gtest/gtest.h>

#include <QDir>

#include "platform/FileGrepFixture.h"
#include "platform/FolderWalk.h"

using namespace kestrune;
using namespace kestrune::test;
using test::pumpUntil;

namespace {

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
    const std::vector<std::string> folders = {below("two/"), below("missing/"), below("one/"),
                                              below("one/sub/")};
    EXPECT_EQ(probe.folders, folders);
    const std::vector<std::string> lines = {below("two/;"), below("one/sub/;")};
    EXPECT_EQ(grep.results(), lines);
}

// As every platform operation does, the start folder is found in other
// letter case; the folders reported keep the letters as entered.
TEST_F(FileGrepTest, TheStartFolderIsFoundInOtherLetterCase) {
    tree.file("suite/bin/orbisk.exe");
    const struct {
        std::string dirs;
        std::vector<std::string> results;
    } cases[] = {
        {below("SUITE"), {below("SUITE/bin/;")}},
        {below("Suite/BIN/"), {below("Suite/BIN/;")}},
        {below("suite/"), {below("suite/bin/;")}},
        {below("nowhere/"), {}},
    };
    for (const auto& c : cases) {
        SearchToItsEnd run(engine, c.dirs, "ORBISK.EXE");
        FileGrep& grep = run.grep;
        Probe& probe = run.probe;
        EXPECT_EQ(probe.finished, 1) << c.dirs;
        EXPECT_EQ(grep.results(), c.results) << c.dirs;
        ASSERT_FALSE(probe.folders.empty());
        EXPECT_EQ(probe.folders.front(), platform::searchFolders(c.dirs).front());
    }
}

// Once the start folder is listed, everything but keep/ goes away: the folder
// just entered and those still to come.
TEST_F(FileGrepTest, FoldersRemovedDuringTheWalkArePassedOver) {
    for (const char* name : {"a", "b", "c"}) tree.file(QString(name) + "/sub/vendrix.exe");
    tree.file("keep/vendrix.exe");
    FileGrep grep(engine);
    Probe probe(grep);
    bool removed = false;
    grep.ThreadedSearch = false;
    grep.Dirs = root();
    grep.FileMasks = "Vendrix.exe";
    grep.OnDirChange = [&, record = grep.OnDirChange](const std::string& folder) {
        record(folder);
        if (removed || folder == root() || folder == below("keep/")) return;
        removed = true;
        for (const char* name : {"a", "b", "c"}) QDir(tree.absolute(name)).removeRecursively();
    };
    grep.start();
    EXPECT_TRUE(removed);
    EXPECT_EQ(probe.finished, 1);
    EXPECT_EQ(grep.results(), std::vector<std::string>{below("keep/;")});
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
    EXPECT_EQ(grep.results(), std::vector<std::string>{below("first/;")});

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
    const std::vector<std::string> expected = {"enter " + below("nowhere/"), "finished 0",
                                               "enter " + below("retry/"), "finished 1",
                                               "retry returned"};
    EXPECT_EQ(events, expected);
    EXPECT_EQ(grep.results(), std::vector<std::string>{below("retry/;")});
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
    EXPECT_EQ(greps[6]->results(), std::vector<std::string>{below("d7/e/;")});
    // The walk's start, each folder once, the match, seven finishes.
    EXPECT_LE(events, 1 + static_cast<int>(probes[0]->folders.size()) + 1 + 7);
}

}  // namespace
