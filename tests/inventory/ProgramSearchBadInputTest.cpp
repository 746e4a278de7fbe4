#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <filesystem>

#include "inventory/ProgramSearchSupport.h"

using namespace kestrune;
using namespace kestrune::test;

namespace {

using P = ProgramId;
namespace fs = std::filesystem;

// Whatever the tree holds, every search ends normally: no crash, no hang, no
// error box.
class ProgramSearchBadInput : public MainWindowTest {
  protected:
    void expectCleanEnd() {
        EXPECT_TRUE(waitForSearches());
        for (ProgramId id : SuiteCatalogue::searchStartOrder())
            EXPECT_FALSE(main->search(id).running());
        EXPECT_TRUE(env.dialogs().texts("error").isEmpty());
    }
};

TEST_F(ProgramSearchBadInput, UnreadableFolderIsPassedOver) {
    installProgram(env.tree(), P::Orbisk, "suite/open");
    const QString locked = env.tree().mkdir("suite/locked/inner");
    ::chmod(env.tree().absolute("suite/locked").toLocal8Bit().constData(), 0);
    start();
    expectCleanEnd();
    ::chmod(env.tree().absolute("suite/locked").toLocal8Bit().constData(), 0700);
    EXPECT_EQ(main->programLocation(P::Orbisk), suite + "open/");
}

TEST_F(ProgramSearchBadInput, FoldersRemovedDuringTheWalkArePassedOver) {
    for (const char* name : {"a/deep", "b/deep", "c/deep", "d/deep"})
        env.tree().mkdir("suite/" + QString(name));
    installProgram(env.tree(), P::Orbisk, "suite/keep");
    start();
    ASSERT_TRUE(waitForSearches());

    // Once the suite folder has been listed, remove everything but keep/,
    // the folder being walked included.
    platform::FileGrep& grep = main->search(P::Orbisk);
    auto shown = grep.OnDirChange;
    bool removed = false;
    grep.OnDirChange = [&, shown](const std::string& folder) {
        shown(folder);
        if (removed || QString::fromStdString(folder) == suite) return;
        removed = true;
        for (const QString& name : QDir(suite).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            if (name != "keep") QDir(suite + name).removeRecursively();
    };
    searchSynchronously(*main, P::Orbisk, suite);
    EXPECT_TRUE(removed);
    EXPECT_EQ(main->programLocation(P::Orbisk), suite + "keep/");
    expectCleanEnd();
}

TEST_F(ProgramSearchBadInput, NamesThatAreNotUtf8AreWalked) {
    suite = env.tree().mkdir("suite") + "/";
    const fs::path odd = fs::path(suite.toStdString()) / std::string("bad\xff\xfe name");
    fs::create_directories(odd / "deep");
    fs::copy_file(fixturePath(fixtureFor(P::Orbisk).fixture).toStdString(),
                  odd / "deep" / "orbisk.exe");
    installSuite(env.tree(), "suite", {P::Orbisk});
    start();
    expectCleanEnd();
    const QString location = main->programLocation(P::Orbisk);
    EXPECT_TRUE(location.startsWith(suite + "bad")) << location.toStdString();
    EXPECT_TRUE(location.endsWith("/deep/"));
}

TEST_F(ProgramSearchBadInput, FolderLinksAreNotFollowed) {
    installProgram(env.tree(), P::Orbisk, "suite/sub");
    fs::create_directory_symlink("..", env.tree().absolute("suite/sub/up").toStdString());
    fs::create_directory_symlink(env.tree().absolute("suite").toStdString(),
                                 env.tree().absolute("suite/sub/self").toStdString());
    start();
    expectCleanEnd();
    EXPECT_EQ(main->programLocation(P::Orbisk), suite + "sub/");
    // Each copy is met once: the links lead nowhere new.
    EXPECT_EQ(main->search(P::Orbisk).results().size(), 1u);
}

TEST_F(ProgramSearchBadInput, MissingStartingFolderFindsNothingQuietly) {
    suite = env.tree().absolute("gone") + "/";
    start();
    expectCleanEnd();
    for (ProgramId id : SuiteCatalogue::searchStartOrder())
        EXPECT_EQ(main->programLocation(id), notFound(id));
    EXPECT_EQ(env.dialogs().texts("input").size(), 7);
    EXPECT_EQ(env.dialogs().texts("message").size(), 0);
}

}  // namespace
