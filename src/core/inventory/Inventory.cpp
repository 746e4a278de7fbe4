/*
 * Keeps where each suite program is and runs one file search per program, except Kestrune, which
 * is marked found in its own folder at construction. A search's folders go out as searchingIn; its
 * end sets the state in finished, reads a found program's record and queues a not-found program
 * for a retry question. endRound cancels the searches, bumps round_ and drops queued and open
 * questions and the waiting continuation, so a stale answer has no effect. The callback given to
 * whenSearchesEnd runs once no search runs and no question is queued or open; this is checked
 * again after each finish and each answer.
 */
#include "core/inventory/Inventory.h"

#include <algorithm>
#include <utility>

#include "platform/FileGrep.h"
#include "platform/FolderWalk.h"

namespace kestrune {

namespace {

// Arrays are indexed by the enum's value: Orbisk is 0, Vendrix 6, Quenta 7, each below
// kProgramCount.
std::size_t indexOf(ProgramId id) {
    return static_cast<std::size_t>(id);
}

// The starting folders of `dirs` that a walk could not enter, read as the
// walk reads them (in the letter case they have on disk).
std::vector<SearchProblem> searchProblems(const std::string& dirs) {
    std::vector<SearchProblem> problems;
    for (const std::string& folder : platform::searchFolders(dirs)) {
        platform::FolderCheck check =
            platform::checkFolder(platform::resolveCaseInsensitive(folder));
        // Only folders that cannot be listed are kept; the entry holds the folder as given, while
        // the check used its on-disk spelling.
        if (check.access != platform::FolderAccess::Listable)
            problems.push_back({folder, check.access, std::move(check.reason)});
    }
    return problems;
}

}  // namespace

Inventory::Inventory(platform::SearchEngine& engine, const std::string& ownFolder) {
    // Kestrune has no search (searchStartOrder lists the other seven), so its slot in searches_
    // stays null and it is never asked about.
    stateOf(ProgramId::Kestrune) = {ProgramState::Phase::Found, ownFolder, {}};
    for (ProgramId id : SuiteCatalogue::searchStartOrder()) {
        auto grep = std::make_unique<platform::FileGrep>(engine);
        grep->FileMasks = SuiteCatalogue::program(id).executable;
        grep->Dirs = "c:\\";
        // Each callback carries its program's id, so a slot's search reports only for that
        // program.
        grep->OnDirChange = [this, id](const std::string& folder) { emit searchingIn(id, folder); };
        grep->OnFinished = [this, id] { finished(id); };
        searches_[indexOf(id)] = std::move(grep);
    }
}

Inventory::~Inventory() {
    // Cancels each search before searches_, whose callbacks hold this, is destroyed.
    cancelSearches();
}

const ProgramState& Inventory::state(ProgramId id) const {
    return states_[indexOf(id)];
}

ProgramState& Inventory::stateOf(ProgramId id) {
    return states_[indexOf(id)];
}

void Inventory::setState(ProgramId id, const ProgramState& state) {
    stateOf(id) = state;
    // Dropping the cached record makes the next record() call read it for the new folder.
    records_[indexOf(id)].reset();
}

void Inventory::setRecordReader(RecordReader reader) {
    readRecord_ = std::move(reader);
}

const ProgramRecord* Inventory::record(ProgramId id) {
    auto& record = records_[indexOf(id)];
    // Read lazily; when the program is not found or no reader is set, the slot stays empty and
    // nullptr is returned, so a later call tries again.
    if (!record) readRecord(id);
    return record ? &*record : nullptr;
}

void Inventory::rereadRecord(ProgramId id) {
    readRecord(id);
}

void Inventory::readRecord(ProgramId id) {
    ProgramState& state = stateOf(id);
    if (!state.found() || !readRecord_) return;
    auto& record = records_[indexOf(id)];
    record = readRecord_(id, state.folder);
    // Overwrites the version the state held, so anything reading state() sees the record's
    // version.
    state.fileVersion = record->record.fileVersion;
}

platform::FileGrep& Inventory::search(ProgramId id) {
    // Only for the seven searched programs, since Kestrune's slot holds no search.
    return *searches_[indexOf(id)];
}

void Inventory::startSearch(ProgramId id) {
    search(id).Dirs = suiteFolder_;
    restart(id);
}

void Inventory::leaveUnsearched() {
    endRound();
    for (ProgramId id : SuiteCatalogue::searchStartOrder()) {
        // Only the seven are reset, so Kestrune stays found; no question is queued, so
        // searchesEnded is true at once.
        stateOf(id) = {ProgramState::Phase::NotFound, {}, {}};
        records_[indexOf(id)].reset();
    }
}

// A search still running is cancelled first: the new folders count.
void Inventory::restart(ProgramId id) {
    // A default state is Searching with no folder, so the program shows as being searched for
    // until finished runs.
    stateOf(id) = {};
    records_[indexOf(id)].reset();
    search(id).cancel();
    search(id).start();
}

void Inventory::searchAgain() {
    endRound();
    const auto& order = SuiteCatalogue::searchStartOrder();
    // This also undoes folders given by a retry answer: every search starts from the suite folder
    // again.
    for (ProgramId id : order) search(id).Dirs = suiteFolder_;
    for (ProgramId id : order) restart(id);
}

void Inventory::cancelSearches() {
    endRound();
}

// Whatever the old round still had to say or ask is dropped.
void Inventory::endRound() {
    for (ProgramId id : SuiteCatalogue::searchCancelOrder()) search(id).cancel();
    // A RetryQuestion carries the round it was asked in, and after this bump answerRetry ignores
    // it; for example, a question from round 3 answered after searchAgain (round 4) does nothing.
    ++round_;
    questions_.clear();
    asking_.reset();
    continuation_ = nullptr;
}

void Inventory::finished(ProgramId id) {
    const auto& results = search(id).results();
    ProgramState& state = stateOf(id);
    if (results.empty()) {
        state = {ProgramState::Phase::NotFound, {}, {}, searchProblems(search(id).Dirs)};
        // The program is queued, not asked: nextRetryQuestion hands the question out, and until it
        // is answered searchesEnded stays false.
        questions_.push_back(id);
    } else {
        // The first match in the walk, without its delimiter; the others are
        // said, so that the user knows which copy is shown.
        const auto folderOf = [](const std::string& line) {
            // A line of n characters keeps its first n - 1.
            return line.substr(0, line.size() - 1);
        };
        state = {ProgramState::Phase::Found, folderOf(results.front()), {}};
        // Duplicates and the shown folder are skipped: results A, B, A, B give folder A and
        // otherCopies [B].
        for (std::size_t i = 1; i < results.size(); ++i) {
            std::string folder = folderOf(results[i]);
            if (folder != state.folder &&
                std::find(state.otherCopies.begin(), state.otherCopies.end(), folder) ==
                    state.otherCopies.end())
                state.otherCopies.push_back(std::move(folder));
        }
        readRecord(id);
    }
    emit searchEnded(id);
    // This comes after the signal, so views see the new state before a waiting continuation runs.
    runContinuationIfEnded();
}

std::optional<RetryQuestion> Inventory::nextRetryQuestion() {
    // One question is open at a time: asking_ holds back the next until answerRetry clears it.
    if (asking_ || questions_.empty()) return std::nullopt;
    const ProgramId id = questions_.front();
    questions_.pop_front();
    asking_ = id;
    return RetryQuestion{id, search(id).Dirs, round_};
}

void Inventory::answerRetry(const RetryQuestion& question, const std::optional<std::string>& dirs) {
    if (question.round != round_ || asking_ != question.program) return;
    asking_.reset();
    if (dirs) {
        search(question.program).Dirs = *dirs;
        // The new search may again end without a match and queue a fresh question; with no folders
        // given, the program stays not found.
        restart(question.program);
    }
    runContinuationIfEnded();
}

bool Inventory::searchesEnded() const {
    // A queued or open question counts as unfinished; a null slot (Kestrune) counts as not
    // running.
    if (asking_ || !questions_.empty()) return false;
    for (const auto& grep : searches_) {
        if (grep && grep->running()) return false;
    }
    return true;
}

void Inventory::whenSearchesEnd(std::function<void()> then) {
    continuation_ = std::move(then);
    // Runs at once when nothing runs or waits; otherwise finished or answerRetry runs it later,
    // and endRound drops it.
    runContinuationIfEnded();
}

void Inventory::runContinuationIfEnded() {
    if (!continuation_ || !searchesEnded()) return;
    // Moved out and cleared before the call, so then may register a new continuation without it
    // being wiped, and it runs only once.
    auto then = std::move(continuation_);
    continuation_ = nullptr;
    then();
}

}  // namespace kestrune
