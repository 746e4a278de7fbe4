/*
 * Gives commands a context without a window. Program states sit in an array indexed by ProgramId,
 * and History lines and written links go into public members that a test reads. The suite-location
 * dialog answers from a queue that the test fills.
 */
#include "support/commands/TestCommandContext.h"

#include <utility>

#include "commands/links/ShellLink.h"
#include "core/services/Services.h"

namespace kestrune::test {

TestCommandContext::TestCommandContext(TestEnvironment& env, std::string suiteFolder)
    : env_(env), suiteFolder_(std::move(suiteFolder)) {
    // Every program starts NotFound and stays so until a test calls setProgramState for it; only
    // Kestrune is set Found next.
    for (ProgramState& state : states_) state.phase = ProgramState::Phase::NotFound;
    setProgramState(ProgramId::Kestrune,
                    {ProgramState::Phase::Found, env.services().paths().executableFolder(), {}});
}

const ProgramState& TestCommandContext::programState(ProgramId id) const {
    return states_[static_cast<std::size_t>(id)];
}

void TestCommandContext::setProgramState(ProgramId id, const ProgramState& state) {
    states_[static_cast<std::size_t>(id)] = state;
}

void TestCommandContext::addHistoryLine(const QString& line) {
    history << line;
    // The selection follows the newest line, so after three adds selectedLine is 2;
    // appendHistoryLine leaves it as it was.
    selectedLine = static_cast<int>(history.size()) - 1;
}

void TestCommandContext::appendHistoryLine(const QString& line) {
    history << line;
}

void TestCommandContext::writeLink(const QString& target, const QString& description,
                                   const QString& linkFile) {
    // The file is written on disk before it is recorded, so a test can read the link back from
    // either place.
    ShellLink{target, description, linkFile}.write();
    links.push_back({target, description, linkFile});
}

bool TestCommandContext::confirmSuiteLocation() {
    ++locationDialogs;
    // An empty queue counts as a cancelled dialog, and the call is still counted in
    // locationDialogs.
    if (locationAnswers.empty()) return false;
    const bool confirmed = locationAnswers.front();
    locationAnswers.pop_front();
    return confirmed;
}

}  // namespace kestrune::test
