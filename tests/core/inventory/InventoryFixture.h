#pragma once

// The inventory model alone, without a window, on real folders.

#include <gtest/gtest.h>

#include <QDir>
#include <optional>
#include <string>
#include <vector>

#include "core/inventory/Inventory.h"
#include "core/services/QtEventSink.h"
#include "platform/FileGrep.h"
#include "support/EventPump.h"
#include "support/TempTree.h"

namespace kestrune::test {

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
        return (tree.mkdir(relative) + QDir::separator()).toStdString();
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

}  // namespace kestrune::test
