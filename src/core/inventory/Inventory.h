#pragma once

#include <QObject>
#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/inventory/ProgramRecord.h"
#include "core/inventory/SuiteCatalogue.h"
#include "platform/FileSystem.h"

namespace kestrune {

namespace platform {
class FileGrep;
class SearchEngine;
}  // namespace platform

// A folder a search started from that it could not walk, and why: what is
// said beside "not found", so a folder that cannot be read is not taken for
// one without the program.
struct SearchProblem {
    std::string folder;  // as the search held it, ending with a separator
    platform::FolderAccess access = platform::FolderAccess::Listable;
    std::string reason;  // the system's text, for Unreadable
};

// Where one program is, as every command reads it.
struct ProgramState {
    enum class Phase { Searching, Found, NotFound };
    Phase phase = Phase::Searching;
    // Found: the folder as the file system gave it (bytes that need not be
    // UTF-8), ending with a separator.
    std::string folder;
    // Found: the FileVersion of the program's version record, as read.
    std::string fileVersion;
    // Not found: the starting folders that could not be walked.
    std::vector<SearchProblem> problems{};
    // Found: the other folders below the starting folders that hold the
    // program's file too, in the order of the walk (bytes, each ending with a
    // separator). The first one met is the program.
    std::vector<std::string> otherCopies{};

    bool searching() const { return phase == Phase::Searching; }
    bool found() const { return phase == Phase::Found; }
    bool notFound() const { return phase == Phase::NotFound; }
    // Same outcome in the same folder.
    bool sameLocation(const ProgramState& other) const {
        return phase == other.phase && folder == other.folder;
    }
};

// A program not found, waiting for the user to name other folders.
struct RetryQuestion {
    ProgramId program;
    std::string dirs;  // what was searched, as the search held it
    unsigned round;
};

// The inventory of the suite: the suite folder, the seven searches and where
// each program is. It has no widgets: the window's tabs show it, and every
// command asks it, never a label.
//
// A round of searches begins at start-up and again with searchAgain; it has
// ended when no search runs and no retry question waits. A program whose
// search ends without a match is queued for the question "search again
// where?"; questions are asked one at a time, oldest first.
class Inventory : public QObject {
    Q_OBJECT
  public:
    Inventory(platform::SearchEngine& engine, const std::string& ownFolder);
    ~Inventory() override;

    // As the bytes the store holds; the starting folder of every search.
    const std::string& suiteFolder() const { return suiteFolder_; }
    void setSuiteFolder(const std::string& folder) { suiteFolder_ = folder; }

    // Kestrune is always found, in its own folder.
    const ProgramState& state(ProgramId id) const;
    // How a found program's record is read: by its owner, with the version
    // reader its views share.
    using RecordReader = std::function<ProgramRecord(ProgramId id, const std::string& folder)>;
    void setRecordReader(RecordReader reader);
    // The record of a found program's file, read once: as its search ends, or
    // when first asked for (Kestrune's own, or a program put by a test).
    // Reading it sets the state's file version. Nothing for a program not
    // found, or without a reader.
    const ProgramRecord* record(ProgramId id);
    // Reads a found program's record again: its saved settings have changed.
    void rereadRecord(ProgramId id);

    // Searches for one program from the suite folder.
    void startSearch(ProgramId id);
    // Searches for nothing: where the suite folder cannot be known, every
    // suite program is left not found, and nobody is asked about it.
    void leaveUnsearched();
    // Cancels every search and question of the round, then searches for every
    // program from the suite folder again, in the start order.
    void searchAgain();
    // Cancels every search and question; nothing of them is reported
    // afterwards.
    void cancelSearches();

    // The oldest question waiting, which is then open until answered; nothing
    // while one is open or none waits.
    std::optional<RetryQuestion> nextRetryQuestion();
    // Other folders to search, or nothing to leave the program not found. An
    // answer to a question of a round that has gone is ignored.
    void answerRetry(const RetryQuestion& question, const std::optional<std::string>& dirs);

    // No search runs (none was started, or each has ended or was cancelled)
    // and no question waits.
    bool searchesEnded() const;
    // Runs `then` once the searches of the current round have ended (at once
    // when they have); dropped when they are cancelled or started again.
    void whenSearchesEnd(std::function<void()> then);

  signals:
    // The search has entered `folder` (bytes, ending with a separator).
    void searchingIn(kestrune::ProgramId id, const std::string& folder);
    // The search has ended: the program is now found or not found.
    void searchEnded(kestrune::ProgramId id);

  private:
    // What tests set beyond what the program does.
    friend class InventoryTestAccess;

    // Puts a program where a search would have, without searching and
    // without telling any view.
    void setState(ProgramId id, const ProgramState& state);
    platform::FileGrep& search(ProgramId id);
    void restart(ProgramId id);
    void finished(ProgramId id);
    void endRound();
    void runContinuationIfEnded();
    ProgramState& stateOf(ProgramId id);
    void readRecord(ProgramId id);

    std::string suiteFolder_;
    std::array<ProgramState, kProgramCount> states_;
    std::array<std::optional<ProgramRecord>, kProgramCount> records_;
    RecordReader readRecord_;
    std::array<std::unique_ptr<platform::FileGrep>, kProgramCount> searches_;
    std::deque<ProgramId> questions_;
    std::optional<ProgramId> asking_;
    unsigned round_ = 0;
    std::function<void()> continuation_;
};

}  // namespace kestrune
