#pragma once

#include <QComboBox>
#include <QMainWindow>
#include <QTabWidget>
#include <array>
#include <memory>

#include "app/ProgramStateView.h"
#include "app/SuiteCatalogue.h"
#include "platform/FileGrep.h"
#include "platform/VersionInfo.h"

class QAction;
class QDialog;
class QMenu;
class QMenuBar;
class QToolButton;

namespace kestrune {

class CaptionBar;
class PlayerPanel;
class Services;
class TShellLink;
class VersionPanel;

// The main window: tool bar, program tabs, menu and command history. The
// texts on the tabs are the state every command reads.
class TfrmMain : public QMainWindow, public ProgramStateView {
    Q_OBJECT
  public:
    explicit TfrmMain(Services& services, QWidget* parent = nullptr);
    ~TfrmMain() override;

    Services& services() { return services_; }

    // The other windows, created after this one.
    void setWindows(QDialog* about, QDialog* versionChecker, QDialog* browse);
    QDialog* browseWindow() const { return browse_; }

    QString SuiteFolder;

    // ProgramStateView
    QString programLocation(ProgramId id) const override;
    QString fileVersionText(ProgramId id) const override;
    void setProgramLocation(ProgramId id, const QString& text);

    VersionPanel* versionPanel(ProgramId id) const;
    // Brings the program's tab to the front.
    void showProgramTab(ProgramId id);
    PlayerPanel* playerPanel() const { return playerPanel_; }
    QTabWidget* PageControl1 = nullptr;
    QComboBox* History = nullptr;

    // Appends a line and selects the last line.
    void AddHistoryLine(const QString& line);
    // Appends a line without changing the selected one.
    void appendHistoryLine(const QString& line);

    platform::FileGrep& search(ProgramId id);
    platform::VersionInfo LMDVersionInfo1;

    void FillVersionPanel(ProgramId id);
    void FillPlayerPanel();
    void ShellMenuGate();

    TShellLink* ShellLink = nullptr;
    void CreateLink(const QString& target, const QString& description, const QString& linkFile);

    QMenuBar* MainMenu1 = nullptr;
    QAction* Shell1 = nullptr;
    QAction* Shortcuts1 = nullptr;
    QAction* PutinQuickLaunch1 = nullptr;
    QList<QToolButton*> toolButtons() const { return toolButtons_; }

    // The close request: cancels the searches in their order.
    void cancelSearches();

  protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    void FormCreate();
    void buildCaptionBar();
    void buildToolBar();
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
    QAction* addCommand(QMenu* menu, const QString& caption, const QKeySequence& shortcut,
                        const std::function<void()>& handler);

    Services& services_;
    CaptionBar* captionBar_ = nullptr;
    std::array<VersionPanel*, kProgramCount> panels_{};
    PlayerPanel* playerPanel_ = nullptr;
    std::array<std::unique_ptr<platform::FileGrep>, kProgramCount> searches_;
    std::array<unsigned, kProgramCount> cancels_{};  // close requests seen, per search
    QList<QToolButton*> toolButtons_;
    QDialog* about_ = nullptr;
    QDialog* versionChecker_ = nullptr;
    QDialog* browse_ = nullptr;
    bool placed_ = false;
};

}  // namespace kestrune
