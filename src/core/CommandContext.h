#pragma once

#include <QString>

#include "core/ProgramStateView.h"

namespace kestrune {

namespace platform {
class VersionInfo;
}
class Services;

// What commands and panels may reach of the main window: the platform, the
// suite folder, the state the tabs show, the command history and the link
// writer, plus the few window operations a command really drives.
class CommandContext : public ProgramStateView {
  public:
    virtual Services& services() = 0;

    virtual QString suiteFolder() const = 0;
    virtual void setSuiteFolder(const QString& folder) = 0;

    // The main window's version reader, which every panel fills from.
    virtual platform::VersionInfo& versionReader() = 0;

    // Appends a line to the command history and selects the last line.
    virtual void AddHistoryLine(const QString& line) = 0;
    // Appends a line without changing the selected one.
    virtual void appendHistoryLine(const QString& line) = 0;

    // Writes one shortcut file.
    virtual void CreateLink(const QString& target, const QString& description,
                            const QString& linkFile) = 0;

    // Shows the suite-location dialog modally; true when it was confirmed.
    virtual bool confirmSuiteLocation() = 0;
    // Brings the Kestrune tab to the front, clears every tab, fills the
    // player panel and Kestrune's own panel again, searches for every program
    // from the suite folder, each to its end, and gates the menus.
    virtual void clearTabsAndSearchAgain() = 0;

  protected:
    ~CommandContext() override = default;
};

}  // namespace kestrune
