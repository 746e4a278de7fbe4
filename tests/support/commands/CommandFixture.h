#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <memory>

#include "commands/ErrorReport.h"
#include "support/RegValues.h"
#include "support/commands/TestCommandContext.h"

namespace kestrune::test {

// A command's test on the test context: an isolated platform whose store
// names `suite` as the suite folder, as the window's start leaves it.
class CommandTest : public ::testing::Test {
  protected:
    void SetUp() override;

    // Runs a command as the window does: under the general error report.
    void run(const std::function<void()>& command) { runHandler(env.dialogs(), command); }

    // Where a search would have put a program.
    void setFound(ProgramId id, const std::string& folder, const std::string& fileVersion = {});
    void setNotFound(ProgramId id);
    void setSearching(ProgramId id);
    QStringList historyLines() const { return context->history; }

    TestEnvironment env;
    QString suite;  // the suite folder, with a trailing separator
    std::unique_ptr<TestCommandContext> context;
};

}  // namespace kestrune::test
