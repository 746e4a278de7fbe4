#pragma once

#include <QComboBox>
#include <QMainWindow>
#include <QTabWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "commands/CommandContext.h"
#include "core/inventory/Inventory.h"
#include "core/inventory/SuiteCatalogue.h"
#include "platform/FileGrep.h"
#include "platform/VersionInfo.h"
#include "ui/app/WindowOnFirstUse.h"

class QAction;
class QDialog;
class QMenu;
class QMenuBar;
class QToolButton;
class QWindow;

namespace kestrune {

class CaptionBar;
class Dialogs;
class PlayerPanel;
class TabRows;
class Services;
class VersionPanel;

// The main window: tool bar, program tabs, menu and command history. The
// tabs show the inventory; commands reach the window, and through it the
// inventory, only through the context it implements.
class MainWindow : public QMainWindow, public CommandContext {
    Q_OBJECT
  public:
    MainWindow(Services& services, Dialogs& dialogs, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The other windows, each made as a child of this one the first time it
    // is shown.
    void setWindowMakers(WindowOnFirstUse::Maker about, WindowOnFirstUse::Maker versionChecker,
                         WindowOnFirstUse::Maker browse);
    // CommandContext
    Services& services() override { return services_; }
    Dialogs& dialogs() override { return dialogs_; }
    const std::string& suiteFolder() const override { return inventory_.suiteFolder(); }
    void setSuiteFolder(const std::string& folder) override { inventory_.setSuiteFolder(folder); }
    platform::VersionInfo& versionReader() override { return versionInfo; }
    const ProgramState& programState(ProgramId id) const override { return inventory_.state(id); }
    void addHistoryLine(const QString& line) override;
    void appendHistoryLine(const QString& line) override;
    void writeLink(const QString& target, const QString& description,
                   const QString& linkFile) override;
    bool confirmSuiteLocation() override;
    void clearTabsAndSearchAgain() override;
    void holdRetryPrompts() override;
    void releaseRetryPrompts() override;
    void whenSearchesEnd(std::function<void()> then) override;
    void updateShellMenus() override;
    void programSettingsChanged() override;
    void showShellEntries() override;

    QTabWidget* programTabs = nullptr;
    QComboBox* historyBox = nullptr;

    QMenuBar* mainMenu = nullptr;
    QAction* shellMenu = nullptr;
    QAction* shortcutsMenu = nullptr;
    QAction* quickLaunchItem = nullptr;

    // The commands that have a menu item and a tool-bar button, in the
    // order of the buttons, then those of the menu alone.
    enum class Command {
        AddImportVerb,
        AddCompareVerb,
        AddLumericVerb,
        RemoveImportVerb,
        RemoveCompareVerb,
        RemoveLumericVerb,
        AssociateDb,
        RemoveDbAssociation,
        MakeProgramGroup,
        VersionChecker,
        CheckShellEntries,
        Close,
        ChangeSonavelPath,
        About,
    };
    static constexpr std::size_t kCommandCount = 14;
    // The one action that a command's menu item and tool-bar button share.
    QAction* commandAction(Command command) const;

    // The close request: cancels the searches in their order.
    void cancelSearches();

  protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    // What tests and benchmarks read beyond the context and the widgets.
    friend class MainWindowTestAccess;

    struct CommandRow;
    // Brings the program's tab to the front.
    void showProgramTab(ProgramId id);
    // Shows the program's record as the inventory keeps it.
    void fillVersionPanel(ProgramId id);
    void fillPlayerPanel();
    // The other windows, made already.
    void setWindows(QDialog* about, QDialog* versionChecker, QDialog* browse);
    // What the "Location: " value of the program's tab shows.
    QString programLocation(ProgramId id) const;
    // The "File version:" value of the program's tab.
    QString fileVersionText(ProgramId id) const;
    // The panels, their labels made (they are made when first needed).
    VersionPanel* versionPanel(ProgramId id) const;
    PlayerPanel* playerPanel() const;
    TabRows* tabRows() const { return tabRows_; }
    QList<QToolButton*> toolButtons() const { return toolButtons_; }
    // The panel as it is, its labels made or not.
    VersionPanel* panel(ProgramId id) const;
    void runStartup();
    void buildCaptionBar();
    void buildCommands();
    void buildToolBar(const std::vector<CommandRow>& rows);
    void buildTabs();
    void buildMenu();
    void buildHistory();
    void widenForPlayerValues();
    void sizeToContents();
    void connectInventory();
    void windowsVersionStep();
    // Says what of the store could not be read; false when that leaves the
    // suite folder unknown.
    bool reportStoreProblems();
    // The History line of a `Location` that could not be stored, if any.
    QString readSuiteFolder();
    // Every suite program not searched for, and why.
    void leaveUnsearched();
    void startSearches();
    void setLocationText(ProgramId id, const QString& text);
    void searchEnded(ProgramId id);
    void markWhenTabsFilled();
    // Asks about each program not found, one prompt at a time, unless
    // prompts are held or one is open already.
    void askRetries();
    // Runs a command under the application's general error report.
    void command(const std::function<void()>& handler);
    QAction* makeCommand(const QString& caption, const QKeySequence& shortcut,
                         const std::function<void()>& handler);
    QAction* addCommand(QMenu* menu, const QString& caption, const std::function<void()>& handler);
    void addCommand(QMenu* menu, Command command);
    // Remembers that another window of the program had the focus.
    void noteFocusWindow(QWindow* window);

    Services& services_;
    Dialogs& dialogs_;
    CaptionBar* captionBar_ = nullptr;
    TabRows* tabRows_ = nullptr;
    std::array<VersionPanel*, kProgramCount> panels_{};
    PlayerPanel* playerPanel_ = nullptr;
    // Every tab reads with this one, so a file read last is not read again.
    platform::VersionInfo versionInfo;
    Inventory inventory_;
    bool askingRetry_ = false;
    int retriesHeld_ = 0;
    std::array<QAction*, kCommandCount> commands_{};
    QList<QToolButton*> toolButtons_;
    WindowOnFirstUse about_;
    WindowOnFirstUse versionChecker_;
    WindowOnFirstUse browse_;
    WindowOnFirstUse shellEntries_;
    bool placed_ = false;
    bool painted_ = false;
    bool tabsFilledMarked_ = false;
    // The next activation brings the Kestrune tab back: the first one, and
    // one that returns from another window of the program.
    bool returnToKestrune_ = true;
};

}  // namespace kestrune
