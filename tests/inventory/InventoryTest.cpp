// The inventory model alone, without a window: its rounds of searches on
// real folders, the retry questions and the end of a round.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <filesystem>
#include <fstream>

#include "core/Inventory.h"
#include "platform/FileGrep.h"
#include "platform/qt/QtEventSink.h"
#include "support/EventPump.h"
#include "support/TempTree.h"

using namespace kestrune;
using namespace kestrune::test;

namespace {

using P = ProgramId;

// What the inventory told, in order: "in <folder>" and "<Program> ended".
struct Told {
    explicit Told(Inventory& inventory) {
        QObject::connect(
            &inventory, &Inventory::searchingIn,
            [this](ProgramId, const std::string& folder) { lines.push_back("in " + folder); });
        QObject::connect(&inventory, &Inventory::searchEnded, [this](ProgramId id) {
            lines.push_back(std::string(SuiteCatalogue::program(id).name) + " ended");
            ++ended;
        });
    }
    std::vector<std::string> lines;
    int ended = 0;
};

class InventoryTest : public ::testing::Test {
  protected:
    std::string folder(const QString& relative) {
        return (tree.mkdir(relative) + "/").toStdString();
    }
    void startAll() {
        for (ProgramId id : SuiteCatalogue::searchStartOrder()) inventory.startSearch(id);
    }
    // Answers every question with "no other folder" until the round ends.
    void declineEveryQuestion() {
        ASSERT_TRUE(pumpUntil([this] {
            while (const auto question = inventory.nextRetryQuestion())
                inventory.answerRetry(*question, std::nullopt);
            return inventory.searchesEnded();
        }));
    }

    TempTree tree;
    QtEventSink sink;
    platform::SearchEngine engine{sink};
    Inventory inventory{engine, "/opt/kestrune/"};
};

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
// afterwards, and its questions are gone.
TEST_F(InventoryTest, SearchingAgainCancelsTheRoundUnderWay) {
    for (int i = 0; i < 200; ++i) tree.mkdir(QString("old/d%1/e").arg(i));
    tree.file("old/d199/e/orbisk.exe");
    tree.file("new/orbisk.exe");
    inventory.setSuiteFolder(folder("old"));
    startAll();
    Told told(inventory);
    ASSERT_TRUE(pumpUntil([&] { return !told.lines.empty(); }));
    ASSERT_TRUE(inventory.search(P::Orbisk).running());

    told.lines.clear();
    inventory.setSuiteFolder(folder("new"));
    inventory.searchAgain();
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
    EXPECT_EQ(asked, std::vector<ProgramId>(SuiteCatalogue::searchStartOrder().begin(),
                                            SuiteCatalogue::searchStartOrder().end()));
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
    EXPECT_EQ(inventory.search(question->program).Dirs, folder("empty"));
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

// A POSIX folder name need not be UTF-8: the found folder keeps its bytes.
TEST_F(InventoryTest, AFoundFolderIsTheBytesTheFileSystemGave) {
    const std::string odd = tree.folder().toStdString() + "suite/caf\xE9 \xFF/";
    ASSERT_EQ(::mkdir((tree.folder().toStdString() + "suite").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(odd.c_str(), 0755), 0);
    std::ofstream(odd + "Vendrix.exe") << "MZ";
    inventory.setSuiteFolder(folder("suite"));
    startAll();
    declineEveryQuestion();
    EXPECT_EQ(inventory.state(P::Vendrix).folder, odd);
    std::filesystem::remove_all(odd);  // a name QTemporaryDir cannot remove
}

}  // namespace
