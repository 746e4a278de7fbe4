#pragma once

#include <QString>
#include <functional>
#include <string>

#include "core/inventory/ProgramStateView.h"

namespace kestrune {

namespace platform {
class VersionInfo;
}
class Dialogs;
class Services;

// What commands and panels may reach of the main window: the platform, the
// suite folder, where each program is, the command history and the link
// writer, plus the few window operations a command really drives.
class CommandContext : public ProgramStateView {
  public:
    virtual Services& services() = 0;
    // The boxes the commands show.
    virtual Dialogs& dialogs() = 0;

    // The suite folder as the bytes the store holds: a POSIX path need not
    // be UTF-8, so it goes to QString for display only.
    virtual const std::string& suiteFolder() const = 0;
    virtual void setSuiteFolder(const std::string& folder) = 0;

    // The main window's version reader, which every panel fills from.
    virtual platform::VersionInfo& versionReader() = 0;

    // Appends a line to the command history and selects the last line.
    virtual void addHistoryLine(const QString& line) = 0;
    // Appends a line without changing the selected one.
    virtual void appendHistoryLine(const QString& line) = 0;

    // Writes one shortcut file. The paths carry their bytes (pathToQt).
    virtual void writeLink(const QString& target, const QString& description,
                           const QString& linkFile) = 0;

    // Shows the suite-location dialog modally; true when it was confirmed.
    virtual bool confirmSuiteLocation() = 0;
    // Brings the Kestrune tab to the front, clears every tab, fills the
    // player panel and Kestrune's own panel again and starts the searches for
    // every program from the suite folder, in the background; searches still
    // running are cancelled.
    virtual void clearTabsAndSearchAgain() = 0;
    // While held, a search that ends without a match does not ask about
    // other folders yet; its prompt comes after the last release.
    virtual void holdRetryPrompts() = 0;
    virtual void releaseRetryPrompts() = 0;
    // Runs `then` once the searches (with their retry prompts) have ended;
    // dropped when they are cancelled or started again meanwhile.
    virtual void whenSearchesEnd(std::function<void()> then) = 0;
    // Enables the Shell and Shortcuts menus unless Orbisk or Lumeric is not
    // found.
    virtual void updateShellMenus() = 0;
    // Shows the list of the shell entries Kestrune made, to be mended.
    virtual void showShellEntries() = 0;
    // The suite programs' saved settings in the store have changed: a tab
    // that shows one of them (Orbisk's last database) shows what is left.
    virtual void programSettingsChanged() = 0;

  protected:
    ~CommandContext() override = default;
};

}  // namespace kestrune
