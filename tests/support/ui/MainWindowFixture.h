#pragma once

#include <gtest/gtest.h>

#include <QString>
#include <functional>
#include <memory>

#include "commands/ErrorReport.h"
#include "support/RegValues.h"
#include "support/commands/TestEnvironment.h"
#include "ui/app/MainWindowTestAccess.h"

namespace kestrune::test {

// A main window on an isolated platform. The suite folder key is created
// with `Location` pointing at `suite` unless told otherwise.
class MainWindowTest : public ::testing::Test {
  protected:
    enum class MakerKey { WithLocation, WithoutLocation, Absent };

    // Creates the window (running its start-up sequence).
    MainWindow& start(MakerKey makerKey = MakerKey::WithLocation);
    // Processes events until the searches have ended, retry prompts
    // included, or `timeoutMs` passed.
    bool waitForSearches(int timeoutMs = 10000);
    // Where a search would have put a program, without searching.
    void setFound(ProgramId id, const std::string& folder, const std::string& fileVersion = {});
    void setNotFound(ProgramId id);
    void setSearching(ProgramId id);
    QStringList historyLines() const;

    TestEnvironment env;
    QString suite;  // the suite folder, with a trailing separator
    // When set, `Location` holds these bytes instead (a path that need not
    // be UTF-8).
    std::string suiteBytes;
    std::unique_ptr<MainWindow> main;
};

// The window started and its searches ended: where a command is run as the
// window runs it, under the general error report.
class StartedMainWindowTest : public MainWindowTest {
  protected:
    void SetUp() override {
        start();
        ASSERT_TRUE(waitForSearches());
    }
    void run(const std::function<void()>& command) { runHandler(env.dialogs(), command); }
};

}  // namespace kestrune::test
