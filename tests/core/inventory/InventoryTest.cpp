// The inventory model alone, without a window: its rounds of searches on
// real folders, the retry questions and the end of a round.

#include <gtest/gtest.h>

#include <functional>
#include <utility>

#include "core/inventory/InventoryFixture.h"
#include "core/inventory/InventoryTestAccess.h"

using namespace kestrune;
using namespace kestrune::test;

namespace {

using P = ProgramId;

TEST_F(InventoryTest, EveryProgramIsSearchedForUntilItsSearchEnds) {
    tree.file("suite/Bin/orbisk.exe");
    inventory.setSuiteFolder(folder("suite"));
    EXPECT_TRUE(inventory.state(P::Kestrune).found());
    EXPECT_EQ(inventory.state(P::Kestrune).folder, "/opt/kestrune/");
    startAll();
    for (ProgramId id : SuiteCatalogue::searchStartOrder())
        EXPECT_TRUE(inventory.state(id).searching());
    EXPECT_FALSE(inventory.searchesEnded());
    declineEveryQuestion();
    EXPECT_TRUE(inventory.state(P::Orbisk).found());
    EXPECT_EQ(inventory.state(P::Orbisk).folder, folder("suite/Bin"));
    EXPECT_TRUE(inventory.state(P::Quenta).notFound());
    EXPECT_TRUE(inventory.state(P::Quenta).folder.empty());
}

// A new round cancels the old one at once: of its searches nothing is told
// afterwards, and its questions are gone. The new round starts from the old
// one's first progress, so the old round is under way however fast the walk.
TEST_F(InventoryTest, SearchingAgainCancelsTheRoundUnderWay) {
    for (int i = 0; i < 20; ++i) tree.mkdir(QString("old/d%1/e").arg(i));
    tree.file("old/d19/e/orbisk.exe");
    tree.file("new/orbisk.exe");
    inventory.setSuiteFolder(folder("old"));
    startAll();
    Told told(inventory);
    bool searchedAgain = false, oldRoundWasRunning = false;
    QObject::connect(&inventory, &Inventory::searchingIn, &sink, [&] {
        if (std::exchange(searchedAgain, true)) return;
        oldRoundWasRunning = InventoryTestAccess(inventory).search(P::Orbisk).running();
        told.lines.clear();
        inventory.setSuiteFolder(folder("new"));
        inventory.searchAgain();
    });
    ASSERT_TRUE(pumpUntil([&] { return searchedAgain; }));
    ASSERT_TRUE(oldRoundWasRunning);

    declineEveryQuestion();
    for (const std::string& line : told.lines)
        EXPECT_EQ(line.find(folder("old")), std::string::npos) << line;
    EXPECT_EQ(told.ended, 7);
    EXPECT_EQ(inventory.state(P::Orbisk).folder, folder("new"));
}

TEST_F(InventoryTest, QuestionsComeOneAtATimeOldestFirst) {
    tree.file("elsewhere/quenta.exe");
    inventory.setSuiteFolder(folder("empty"));
    startAll();
    Told told(inventory);
    ASSERT_TRUE(pumpUntil([&] { return told.ended == 7; }));

    std::vector<ProgramId> asked;
    while (const auto question = inventory.nextRetryQuestion()) {
        EXPECT_FALSE(inventory.nextRetryQuestion());  // one is open
        EXPECT_EQ(question->dirs, folder("empty"));
        asked.push_back(question->program);
        // Quenta is searched for elsewhere; the others stay not found.
        const bool quenta = question->program == P::Quenta;
        inventory.answerRetry(*question,
                              quenta ? std::optional(folder("elsewhere")) : std::nullopt);
        EXPECT_EQ(inventory.state(question->program).searching(), quenta);
    }
    // In the order the searches ended, which is the order they were started.
    EXPECT_EQ(asked, std::vector<ProgramId>({P::Sleevit, P::Orbisk, P::Vendrix, P::Talvano,
                                             P::Mirondel, P::Quenta, P::Lumeric}));
    declineEveryQuestion();
    EXPECT_EQ(inventory.state(P::Quenta).folder, folder("elsewhere"));
}

TEST_F(InventoryTest, AnAnswerToAQuestionOfAnEarlierRoundIsIgnored) {
    inventory.setSuiteFolder(folder("empty"));
    tree.file("full/orbisk.exe");
    startAll();
    ASSERT_TRUE(pumpUntil([&] { return inventory.state(P::Lumeric).notFound(); }));
    const auto question = inventory.nextRetryQuestion();
    ASSERT_TRUE(question);
    inventory.searchAgain();
    inventory.answerRetry(*question, folder("full"));
    EXPECT_EQ(InventoryTestAccess(inventory).search(question->program).Dirs, folder("empty"));
    declineEveryQuestion();
}

TEST_F(InventoryTest, WhatWaitsForTheEndRunsOnceAfterTheLastAnswer) {
    inventory.setSuiteFolder(folder("empty"));
    int runs = 0;
    startAll();
    inventory.whenSearchesEnd([&] { ++runs; });
    ASSERT_TRUE(pumpUntil([&] { return inventory.state(P::Lumeric).notFound(); }));
    EXPECT_EQ(runs, 0);  // the questions still wait
    declineEveryQuestion();
    EXPECT_EQ(runs, 1);
    inventory.searchAgain();
    declineEveryQuestion();
    EXPECT_EQ(runs, 1);

    // Dropped when the round is cancelled or replaced before its end.
    inventory.whenSearchesEnd([&] { runs += 10; });
    EXPECT_EQ(runs, 11);  // the round had ended: at once
    for (const auto& replace : {std::function<void()>([&] { inventory.searchAgain(); }),
                                std::function<void()>([&] { inventory.cancelSearches(); })}) {
        inventory.searchAgain();
        inventory.whenSearchesEnd([&] { runs += 100; });
        replace();
        declineEveryQuestion();
    }
    EXPECT_EQ(runs, 11);
}

}  // namespace

// The inventory keeps each found program's record, read once as its search
// ends: every view shows that one, and its file version is the state's.
TEST_F(InventoryTest, AFoundProgramsRecordIsReadOnceAsItsSearchEnds) {
    tree.file("suite/orbisk.exe");
    inventory.setSuiteFolder(folder("suite"));
    std::vector<std::pair<ProgramId, std::string>> reads;
    inventory.setRecordReader([&](ProgramId id, const std::string& from) {
        reads.emplace_back(id, from);
        ProgramRecord read;
        read.file = from + "orbisk.exe";
        read.record.fileVersion = "1.5.0." + std::to_string(reads.size());
        return read;
    });
    startAll();
    declineEveryQuestion();
    ASSERT_EQ(reads.size(), 1u);
    EXPECT_EQ(reads[0], std::make_pair(P::Orbisk, folder("suite")));
    EXPECT_EQ(inventory.state(P::Orbisk).fileVersion, "1.5.0.1");
    ASSERT_NE(inventory.record(P::Orbisk), nullptr);
    EXPECT_EQ(inventory.record(P::Orbisk)->record.fileVersion, "1.5.0.1");
    EXPECT_EQ(reads.size(), 1u);
    EXPECT_EQ(inventory.record(P::Quenta), nullptr);

    inventory.rereadRecord(P::Orbisk);
    EXPECT_EQ(inventory.state(P::Orbisk).fileVersion, "1.5.0.2");
    // Kestrune's own is read when first asked for.
    ASSERT_NE(inventory.record(P::Kestrune), nullptr);
    EXPECT_EQ(reads.back(), std::make_pair(P::Kestrune, std::string("/opt/kestrune/")));

    // A new round forgets what the last one read.
    inventory.searchAgain();
    EXPECT_TRUE(inventory.state(P::Orbisk).searching());
    EXPECT_EQ(inventory.record(P::Orbisk), nullptr);
    declineEveryQuestion();
    EXPECT_EQ(inventory.state(P::Orbisk).fileVersion, "1.5.0.4");
}
