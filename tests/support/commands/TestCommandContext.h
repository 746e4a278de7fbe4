#pragma once

#include <QString>
#include <QStringList>
#include <array>
#include <deque>
#include <functional>
#include <string>

#include "commands/CommandContext.h"
#include "platform/VersionInfo.h"
#include "support/commands/TestEnvironment.h"

namespace kestrune::test {

// What a command meets of the main window, without the window: History as a
// list of lines, links written for real and listed, the menus' gate and
// every window operation counted. Kestrune is found in its own folder; the
// suite programs are not found until a test puts them somewhere.
class TestCommandContext : public CommandContext {
  public:
    TestCommandContext(TestEnvironment& env, std::string suiteFolder);

    Services& services() override { return env_.services(); }
    Dialogs& dialogs() override { return env_.dialogs(); }
    const std::string& suiteFolder() const override { return suiteFolder_; }
    void setSuiteFolder(const std::string& folder) override { suiteFolder_ = folder; }
    platform::VersionInfo& versionReader() override { return versionReader_; }
    const ProgramState& programState(ProgramId id) const override;
    void setProgramState(ProgramId id, const ProgramState& state);

    void addHistoryLine(const QString& line) override;
    void appendHistoryLine(const QString& line) override;
    void writeLink(const QString& target, const QString& description,
                   const QString& linkFile) override;
    bool confirmSuiteLocation() override;
    void clearTabsAndSearchAgain() override {
        ++searchesStarted;
        if (searchFinds) searchFinds();
    }
    void holdRetryPrompts() override { ++promptHolds; }
    void releaseRetryPrompts() override { --promptHolds; }
    // The searches have always ended here.
    void whenSearchesEnd(std::function<void()> then) override { then(); }
    void updateShellMenus() override { ++menuGates; }
    void programSettingsChanged() override { ++settingsChanges; }
    void showShellEntries() override { ++shellEntryLists; }

    QStringList history;
    int selectedLine = -1;
    struct Link {
        QString target, description, file;
    };
    std::vector<Link> links;  // those written
    // Answers of the suite-location dialog, in order; unscripted, it is cancelled.
    std::deque<bool> locationAnswers;
    // What a search started again finds: where it puts the programs.
    std::function<void()> searchFinds;
    int locationDialogs = 0;
    int searchesStarted = 0;
    int promptHolds = 0;
    int menuGates = 0;
    int settingsChanges = 0;
    int shellEntryLists = 0;

  private:
    TestEnvironment& env_;
    std::string suiteFolder_;
    platform::VersionInfo versionReader_;
    std::array<ProgramState, kProgramCount> states_;
};

}  // namespace kestrune::test
