#pragma once

#include <QComboBox>
#include <QMainWindow>
#include <QTabWidget>
#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "app/WindowOnFirstUse.h"
#include "core/CommandContext.h"
#include "core/SuiteCatalogue.h"
#include "platform/FileGrep.h"
#include "platform/VersionInfo.h"

class QAction;
class QDialog;
class QMenu;
class QMenuBar;
class QToolButton;
class QWindow;

namespace kestrune {

class CaptionBar;
class PlayerPanel;
class TabRows;
class Services;
class TShellLink;
class VersionPanel;

// The main window: tool bar, program tabs, menu and command history. The
// texts on the tabs are the state every command reads; commands reach the
// window only through the context it implements.
class TfrmMain : public QMainWindow, public CommandContext {
    Q_OBJECT
  public:
    explicit TfrmMain(Services& services, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The other windows, each made as a child of this one the first time it
    // is shown.
    void setWindowMakers(WindowOnFirstUse::Maker about, WindowOnFirstUse::Maker versionChecker,
                         WindowOnFirstUse::Maker browse);
    // The other windows, made already.
    void setWindows(QDialog* about, QDialog* versionChecker, QDialog* browse);

    std::string SuiteFolder;  // bytes, as the store holds them

    // CommandContext
    Services& services() override { return services_; }
    const std::string& suiteFolder() const override { return SuiteFolder; }
    void setSuiteFolder(const std::string& folder) override { SuiteFolder = folder; }
    platform::VersionInfo& versionReader() override { return LMDVersionInfo1; }
    QString programLocation(ProgramId id) const override;
    QString fileVersionText(ProgramId id) const override;
    void AddHistoryLine(const QString& line) override;
    void appendHistoryLine(const QString& line) override;
    void CreateLink(const QString& target, const QString& description,
                    const QString& linkFile) override;
    bool confirmSuiteLocation() override;
    void clearTabsAndSearchAgain() override;

    void setProgramLocation(ProgramId id, const QString& text);

    // The panels, their labels made (they are made when first needed).
    VersionPanel* versionPanel(ProgramId id) const;
    PlayerPanel* playerPanel() const;
    // Brings the program's tab to the front.
    void showProgramTab(ProgramId id);
    QTabWidget* PageControl1 = nullptr;
    TabRows* tabRows() const { return tabRows_; }
    QComboBox* History = nullptr;

    platform::FileGrep& search(ProgramId id);
    platform::VersionInfo LMDVersionInfo1;

    void FillVersionPanel(ProgramId id);
    void FillPlayerPanel();
    void ShellMenuGate();

    TShellLink* ShellLink = nullptr;

    QMenuBar* MainMenu1 = nullptr;
    QAction* Shell1 = nullptr;
    QAction* Shortcuts1 = nullptr;
    QAction* PutinQuickLaunch1 = nullptr;
    QList<QToolButton*> toolButtons() const { return toolButtons_; }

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
        Close,
        ChangeSonavelPath,
        About,
    };
    static constexpr std::size_t kCommandCount = 13;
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
    struct CommandRow;
    // The panel as it is, its labels made or not.
    VersionPanel* panel(ProgramId id) const;
    void FormCreate();
    void buildCaptionBar();
    void buildCommands();
    void buildToolBar(const std::vector<CommandRow>& rows);
    void buildTabs();
    void buildMenu();
    void buildHistory();
    void connectSearches();
    void windowsVersionStep();
    void readSuiteFolder();
    void startSearches();
    void searchDirChange(ProgramId id, const std::string& folder);
    void searchFinished(ProgramId id);
    // The not-found prompt; false when the search was cancelled meanwhile.
    bool offerRetry(ProgramId id);
    // Runs a command under the application's general error report.
    void command(const std::function<void()>& handler);
    QAction* makeCommand(const QString& caption, const QKeySequence& shortcut,
                         const std::function<void()>& handler);
    QAction* addCommand(QMenu* menu, const QString& caption, const std::function<void()>& handler);
    void addCommand(QMenu* menu, Command command);
    // Remembers that another window of the program had the focus.
    void noteFocusWindow(QWindow* window);

    Services& services_;
    CaptionBar* captionBar_ = nullptr;
    TabRows* tabRows_ = nullptr;
    std::array<VersionPanel*, kProgramCount> panels_{};
    PlayerPanel* playerPanel_ = nullptr;
    std::array<std::unique_ptr<platform::FileGrep>, kProgramCount> searches_;
    std::array<unsigned, kProgramCount> cancels_{};  // close requests seen, per search
    std::array<QAction*, kCommandCount> commands_{};
    QList<QToolButton*> toolButtons_;
    WindowOnFirstUse about_;
    WindowOnFirstUse versionChecker_;
    WindowOnFirstUse browse_;
    bool placed_ = false;
    bool painted_ = false;
    std::size_t searchesEnded_ = 0;
    // The next activation brings the Kestrune tab back: the first one, and
    // one that returns from another window of the program.
    bool returnToKestrune_ = true;
};

}  // namespace kestrune
