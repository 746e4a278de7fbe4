#include <gtest/gtest.h>

#include <QDir>

#include "ui/inventory/ProgramSearchSupport.h"

using namespace kestrune;
using namespace kestrune::test;

namespace {

using P = ProgramId;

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
    EXPECT_EQ(testAccess(*main).programLocation(P::Orbisk), suite + native("keep/"));
    expectCleanEnd();
}

TEST_F(ProgramSearchBadInput, MissingStartingFolderFindsNothingQuietly) {
    suite = env.tree().absolute("gone") + QDir::separator();
    start();
    expectCleanEnd();
    for (ProgramId id : SuiteCatalogue::searchStartOrder())
        EXPECT_EQ(testAccess(*main).programLocation(id), notFound(id));
    EXPECT_EQ(env.dialogs().texts("input").size(), 7);
    EXPECT_EQ(env.dialogs().texts("message").size(), 0);
}

}  // namespace
