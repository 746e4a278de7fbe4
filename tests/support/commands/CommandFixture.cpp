/*
 * Prepares each command test with a suite folder in the test tree, recorded as Location under
 * Software\Nalvor on the machine root, and a test command context on that folder. It also sets
 * each program's search state on that context.
 */
#include "support/commands/CommandFixture.h"

#include <QDir>

namespace kestrune::test {

void CommandTest::SetUp() {
    suite = env.tree().mkdir("suite") + QDir::separator();
    setStoreString(env.registry(), platform::RootKey::LocalMachine, "Software\\Nalvor", "Location",
                   suite.toStdString());
    context = std::make_unique<TestCommandContext>(env, suite.toStdString());
}

void CommandTest::setFound(ProgramId id, const std::string& folder,
                           const std::string& fileVersion) {
    context->setProgramState(id, {ProgramState::Phase::Found, folder, fileVersion});
}

void CommandTest::setNotFound(ProgramId id) {
    context->setProgramState(id, {ProgramState::Phase::NotFound, {}, {}});
}

void CommandTest::setSearching(ProgramId id) {
    // The default-built state is what this fixture uses for a search still under way.
    context->setProgramState(id, {});
}

}  // namespace kestrune::test
