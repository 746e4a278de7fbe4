#include "app/RegMain.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QSysInfo>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

#include "app/CaptionBar.h"
#include "app/ErrorReport.h"
#include "app/FitText.h"
#include "dialogs/SuiteLocationCommand.h"
#include "inventory/PlayerPanel.h"
#include "inventory/PlayerPanelFill.h"
#include "inventory/VersionPanel.h"
#include "inventory/VersionPanelFill.h"
#include "links/ProgramGroup.h"
#include "links/ShellLink.h"
#include "links/Shortcuts.h"
#include "platform/Registry.h"
#include "platform/qt/Services.h"
#include "platform/qt/Text.h"
#include "shell/DbAssociation.h"
#include "shell/FolderVerbs.h"
#include "shell/SettingsReset.h"

// Resources of a static library must be registered by name, outside any namespace.
static void initResources() {
    Q_INIT_RESOURCE(kestrune);
}

namespace kestrune {

namespace {

const char* const kMakerKey = "Software\\Nalvor";

std::size_t indexOf(ProgramId id) {
    return static_cast<std::size_t>(id);
}

}  // namespace

TfrmMain::TfrmMain(Services& services, QWidget* parent) : QMainWindow(parent), services_(services) {
    initResources();
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Sonavel Kestrune Utility"));
    setWindowIcon(QIcon(QStringLiteral(":/kestrune.png")));
    setFont(formFont());
    QToolTip::setFont(formFont());
    resize(626, 385);
    setMinimumSize(506, 385);

    ShellLink = new TShellLink(this);
    ShellLink->setObjectName(QStringLiteral("ShellLink"));
    buildCaptionBar();
    buildToolBar();
    buildTabs();
    buildHistory();
    buildMenu();
    connectSearches();
    FormCreate();
}

TfrmMain::~TfrmMain() {
    cancelSearches();
}

void TfrmMain::setWindows(QDialog* about, QDialog* versionChecker, QDialog* browse) {
    about_ = about;
    versionChecker_ = versionChecker;
    browse_ = browse;
}

// ---------------------------------------------------------------- layout

void TfrmMain::buildCaptionBar() {
    // The caption bar stands above the menu, where the window's title is.
    auto* top = new QWidget(this);
    auto* layout = new QVBoxLayout(top);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    captionBar_ = new CaptionBar(top);
    MainMenu1 = new QMenuBar(top);
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    layout->addWidget(captionBar_);
    layout->addWidget(MainMenu1);
    setMenuWidget(top);
}

void TfrmMain::buildToolBar() {
    struct Button {
        const char* hint;
        QStyle::StandardPixmap glyph;
        std::function<void()> handler;
        bool separatorBefore;
    };
    const std::vector<Button> buttons{
        {"Add Folder Shell Extension for Import into Orbisk", QStyle::SP_FileDialogNewFolder,
         [this] { addFolderVerbCommand(*this, FolderVerbId::Import); }, false},
        {"Add Folder Shell Extension for Compare with Orbisk", QStyle::SP_FileDialogContentsView,
         [this] { addFolderVerbCommand(*this, FolderVerbId::Compare); }, false},
        {"Add Folder Shell Extension for Lumeric", QStyle::SP_DirOpenIcon,
         [this] { addFolderVerbCommand(*this, FolderVerbId::Lumeric); }, false},
        {"Remove Folder Shell Extension for Import into Orbisk", QStyle::SP_TrashIcon,
         [this] { removeFolderVerbCommand(*this, FolderVerbId::Import); }, true},
        {"Remove Folder Shell Extension for Compare with Orbisk", QStyle::SP_DialogDiscardButton,
         [this] { removeFolderVerbCommand(*this, FolderVerbId::Compare); }, false},
        {"Remove Folder Shell Extension for Lumeric", QStyle::SP_DirClosedIcon,
         [this] { removeFolderVerbCommand(*this, FolderVerbId::Lumeric); }, false},
        {"Associate .DB files with Orbisk program", QStyle::SP_DialogApplyButton,
         [this] { AssociateDbFiles(*this); }, true},
        {"Remove .DB file association", QStyle::SP_DialogCancelButton,
         [this] { RemoveDbAssociation(*this); }, false},
        {"Make a new program group for the Sonavel", QStyle::SP_DirHomeIcon,
         [this] { MakeProgramGroup(*this); }, true},
        {"Check for new versions of Sonavel programs on the internet", QStyle::SP_BrowserReload,
         [this] {
             if (versionChecker_) versionChecker_->exec();
         },
         false},
        {"Close Kestrune", QStyle::SP_DialogCloseButton, [this] { close(); }, true},
    };

    auto* bar = new QToolBar(QStringLiteral("ToolBar1"), this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setFixedHeight(29);
    bar->setIconSize(QSize(16, 16));
    for (const Button& button : buttons) {
        if (button.separatorBefore) bar->addSeparator();
        auto* tool = new QToolButton(bar);
        const QString hint = QString::fromLatin1(button.hint);
        tool->setAutoRaise(true);  // flat
        tool->setFixedSize(23, 22);
        tool->setIcon(style()->standardIcon(button.glyph));
        tool->setToolTip(hint);
        tool->setAccessibleName(hint);
        tool->setAccessibleDescription(hint);
        const auto handler = button.handler;
        connect(tool, &QToolButton::clicked, this, [this, handler] { command(handler); });
        bar->addWidget(tool);
        toolButtons_ << tool;
    }
    addToolBar(Qt::TopToolBarArea, bar);
}

void TfrmMain::buildTabs() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    PageControl1 = new QTabWidget(central);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    PageControl1->setDocumentMode(true);
    PageControl1->tabBar()->setExpanding(false);
    // Nine tabs of 110 pixels do not fit the window: scroll buttons reach them all.
    PageControl1->setUsesScrollButtons(true);
    PageControl1->setStyleSheet(QStringLiteral("QTabBar::tab { width: 110px; }"));
    for (ProgramId id : SuiteCatalogue::tabOrder()) {
        auto* panel = new VersionPanel(id, PageControl1);
        panel->setObjectName(QStringLiteral("VersionPanel") + SuiteCatalogue::program(id).name);
        panels_[indexOf(id)] = panel;
        PageControl1->addTab(panel, QString::fromLatin1(SuiteCatalogue::program(id).name));
    }
    playerPanel_ = new PlayerPanel(PageControl1);
    playerPanel_->setObjectName(QStringLiteral("PlayerPanel"));
    PageControl1->addTab(playerPanel_, QStringLiteral("General"));
    layout->addWidget(PageControl1);
    setCentralWidget(central);
}

void TfrmMain::buildHistory() {
    History = new QComboBox(centralWidget());
    History->setObjectName(QStringLiteral("History"));
    History->setEditable(false);
    History->setAccessibleName(QStringLiteral("Command history"));
    History->raise();
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (!History) return;
    const QWidget* area = centralWidget();
    // Lies across the lower edge of the tab control, stretched with the window.
    History->setGeometry(2, area->height() - 21 - 2, area->width() - 12, 21);
}

QAction* TfrmMain::addCommand(QMenu* menu, const QString& caption, const QKeySequence& shortcut,
                              const std::function<void()>& handler) {
    QAction* action = menu->addAction(caption);
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, [this, handler] { command(handler); });
    return action;
}

void TfrmMain::buildMenu() {
    QMenuBar* bar = MainMenu1;

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    addCommand(file, QStringLiteral("Change Sonavel Path..."), QKeySequence(Qt::Key_F8),
               [this] { changeSonavelPath(*this); });
    file->addSeparator();
    addCommand(file, QStringLiteral("&Version Checker..."), QKeySequence(Qt::Key_F2), [this] {
        if (versionChecker_) versionChecker_->exec();
    });
    file->addSeparator();
    addCommand(file, QStringLiteral("&Close"), QKeySequence(Qt::CTRL | Qt::Key_X),
               [this] { close(); });

    QMenu* shortcuts = bar->addMenu(QStringLiteral("S&hortcuts"));
    Shortcuts1 = shortcuts->menuAction();
    Shortcuts1->setObjectName(QStringLiteral("Shortcuts1"));
    const auto addLinkMenu = [this, shortcuts](const QString& caption, ShortcutPlace place) {
        QMenu* sub = shortcuts->addMenu(caption);
        for (const LinkRow& row : linkRows())
            addCommand(sub, QString::fromLatin1(row.caption), {},
                       [this, place, &row] { putProgramLink(*this, place, row); });
        addCommand(sub, QStringLiteral("&Maintenance Program"), {},
                   [this, place] { putMaintenanceProgramLink(*this, place); });
        sub->addSeparator();
        addCommand(sub, QStringLiteral("&All"), {}, [this, place] { putAllLinks(*this, place); });
        return sub;
    };
    addLinkMenu(QStringLiteral("Put on my Desktop"), ShortcutPlace::Desktop);
    PutinQuickLaunch1 =
        addLinkMenu(QStringLiteral("Put in Quick Launch"), ShortcutPlace::QuickLaunch)
            ->menuAction();
    PutinQuickLaunch1->setObjectName(QStringLiteral("PutinQuickLaunch1"));
    shortcuts->addSeparator();
    addCommand(shortcuts, QStringLiteral("&Make Program Group..."), QKeySequence(Qt::Key_F9),
               [this] { MakeProgramGroup(*this); });

    QMenu* registry = bar->addMenu(QStringLiteral("&Registry"));
    QMenu* programSettings = registry->addMenu(QStringLiteral("Clear Program settings"));
    for (const ProgramSettingsRow& row : programSettingsRows()) {
        QAction* item = addCommand(programSettings, QString::fromLatin1(row.caption), {},
                                   [this, &row] { ClearProgramSettings(*this, row); });
        item->setStatusTip(QString::fromLatin1(row.hint));
    }
    programSettings->addSeparator();
    addCommand(programSettings, QStringLiteral("&All"), {},
               [this] { ClearAllProgramSettings(*this); });
    QMenu* windowSettings = registry->addMenu(QStringLiteral("Clear Window settings"));
    for (const WindowSettingsRow& row : windowSettingsRows())
        addCommand(windowSettings, QString::fromLatin1(row.caption), {},
                   [this, &row] { ClearWindowSettings(*this, row); });
    windowSettings->addSeparator();
    addCommand(windowSettings, QStringLiteral("&All"), {},
               [this] { ClearAllWindowSettings(*this); });

    QMenu* shell = bar->addMenu(QStringLiteral("&Shell"));
    Shell1 = shell->menuAction();
    Shell1->setObjectName(QStringLiteral("Shell1"));
    QMenu* add = shell->addMenu(QStringLiteral("Add"));
    addCommand(add, QStringLiteral("ORBISK &Import extension"), QKeySequence(Qt::CTRL | Qt::Key_I),
               [this] { addFolderVerbCommand(*this, FolderVerbId::Import); });
    addCommand(add, QStringLiteral("ORBISK &Compare extension"), QKeySequence(Qt::CTRL | Qt::Key_C),
               [this] { addFolderVerbCommand(*this, FolderVerbId::Compare); });
    addCommand(add, QStringLiteral("&Lumeric extension"), QKeySequence(Qt::CTRL | Qt::Key_T),
               [this] { addFolderVerbCommand(*this, FolderVerbId::Lumeric); });
    QMenu* remove = shell->addMenu(QStringLiteral("Delete"));
    addCommand(remove, QStringLiteral("ORBISK I&mport extension"),
               QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_I),
               [this] { removeFolderVerbCommand(*this, FolderVerbId::Import); });
    addCommand(remove, QStringLiteral("ORBISK C&ompare extension"),
               QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_C),
               [this] { removeFolderVerbCommand(*this, FolderVerbId::Compare); });
    addCommand(remove, QStringLiteral("L&umeric extension"),
               QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_T),
               [this] { removeFolderVerbCommand(*this, FolderVerbId::Lumeric); });
    shell->addSeparator();
    addCommand(shell, QStringLiteral("&Associate  .DB-files"), QKeySequence(Qt::CTRL | Qt::Key_A),
               [this] { AssociateDbFiles(*this); });
    addCommand(shell, QStringLiteral("&Remove .DB association"),
               QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { RemoveDbAssociation(*this); });

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    addCommand(help, QStringLiteral("&About..."), QKeySequence(Qt::CTRL | Qt::Key_F1), [this] {
        if (about_) about_->exec();
    });
}

void TfrmMain::command(const std::function<void()>& handler) {
    runHandler(services_.dialogs(), handler);
}

// ---------------------------------------------------------------- state

VersionPanel* TfrmMain::versionPanel(ProgramId id) const {
    return panels_[indexOf(id)];
}

void TfrmMain::showProgramTab(ProgramId id) {
    PageControl1->setCurrentIndex(SuiteCatalogue::program(id).tab - 1);
}

QString TfrmMain::programLocation(ProgramId id) const {
    return versionPanel(id)->text(VersionPanel::Value::Location);
}

void TfrmMain::setProgramLocation(ProgramId id, const QString& text) {
    versionPanel(id)->setText(VersionPanel::Value::Location, text);
}

QString TfrmMain::fileVersionText(ProgramId id) const {
    return versionPanel(id)->text(VersionPanel::Value::FileVersion);
}

void TfrmMain::AddHistoryLine(const QString& line) {
    History->addItem(line);
    History->setCurrentIndex(History->count() - 1);
}

void TfrmMain::appendHistoryLine(const QString& line) {
    const int selected = History->currentIndex();
    History->addItem(line);
    History->setCurrentIndex(selected);
}

platform::FileGrep& TfrmMain::search(ProgramId id) {
    return *searches_[indexOf(id)];
}

void TfrmMain::FillVersionPanel(ProgramId id) {
    kestrune::FillVersionPanel(*this, id);
}

void TfrmMain::FillPlayerPanel() {
    kestrune::FillPlayerPanel(*this);
}

void TfrmMain::ShellMenuGate() {
    const auto present = [this](ProgramId id) {
        return programLocation(id).toUpper() !=
               QString::fromLatin1(SuiteCatalogue::program(id).notFoundText).toUpper();
    };
    Shell1->setEnabled(present(ProgramId::Orbisk) && present(ProgramId::Lumeric));
    Shortcuts1->setEnabled(Shell1->isEnabled());
}

void TfrmMain::CreateLink(const QString& target, const QString& description,
                          const QString& linkFile) {
    ShellLink->setProperty("ProgramFile", target);
    ShellLink->setProperty("Description", description);
    ShellLink->setProperty("LinkFile", linkFile);
    ShellLink->Write();
}

// ---------------------------------------------------------------- searches

void TfrmMain::connectSearches() {
    for (const SuiteProgram& program : SuiteCatalogue::programs()) {
        if (program.id == ProgramId::Kestrune) continue;
        auto grep = std::make_unique<platform::FileGrep>(services_.searchEngine());
        grep->FileMasks = program.executable;
        grep->Dirs = "c:\\";
        const ProgramId id = program.id;
        grep->OnDirChange = [this, id](const std::string& folder) { searchDirChange(id, folder); };
        grep->OnFinished = [this, id] { command([this, id] { searchFinished(id); }); };
        searches_[indexOf(id)] = std::move(grep);
    }
}

void TfrmMain::searchDirChange(ProgramId id, const std::string& folder) {
    setProgramLocation(id, ProgramLocation::searchingText(toQt(folder)));
}

void TfrmMain::searchFinished(ProgramId id) {
    platform::FileGrep& grep = search(id);
    if (!grep.results().empty()) {
        QString first = toQt(grep.results().front());
        first.chop(1);  // the delimiter
        setProgramLocation(id, first);
        FillVersionPanel(id);
    } else if (!offerRetry(id)) {
        return;  // cancelled while the prompt was open: nothing more of this search
    }
    if (id == ProgramId::Orbisk || id == ProgramId::Lumeric) ShellMenuGate();
}

bool TfrmMain::offerRetry(ProgramId id) {
    const SuiteProgram& program = SuiteCatalogue::program(id);
    platform::FileGrep& grep = search(id);
    setProgramLocation(id, QString::fromLatin1(program.notFoundText));
    QString dirs = toQt(grep.Dirs);
    // The prompt lets other events through, the close request among them.
    const unsigned cancelsBefore = cancels_[indexOf(id)];
    const bool confirmed =
        services_.dialogs().inputQuery(QString::fromLatin1(program.retryCaption),
                                       QStringLiteral("Enter other drive to search again:"), dirs);
    if (cancels_[indexOf(id)] != cancelsBefore) return false;
    if (confirmed) {
        grep.Dirs = dirs.toStdString();
        grep.start();
    }
    return true;
}

void TfrmMain::cancelSearches() {
    for (ProgramId id : SuiteCatalogue::searchCancelOrder()) {
        ++cancels_[indexOf(id)];
        if (searches_[indexOf(id)]) search(id).cancel();
    }
}

// ---------------------------------------------------------------- start-up

void TfrmMain::FormCreate() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    History->clear();
    windowsVersionStep();
    readSuiteFolder();
    appendHistoryLine(QStringLiteral("Reading environment variable, location Sonavel: ") +
                      SuiteFolder);
    command([this] { FillPlayerPanel(); });
    appendHistoryLine(QStringLiteral("Reading Mirondel info from Windows registry"));
    for (ProgramId id : SuiteCatalogue::searchStartOrder())
        search(id).Dirs = SuiteFolder.toStdString();
    appendHistoryLine(QStringLiteral("Retrieving version information for Kestrune.exe"));
    command([this] { FillVersionPanel(ProgramId::Kestrune); });
    startSearches();
    History->setCurrentIndex(History->count() - 1);
    QApplication::restoreOverrideCursor();
}

void TfrmMain::startSearches() {
    // The lines name the programs in an order of their own.
    const auto line = [this](ProgramId id) {
        appendHistoryLine(QStringLiteral("Retrieving version information for ") +
                          QString::fromLatin1(SuiteCatalogue::program(id).startupName));
    };
    using P = ProgramId;
    search(P::Sleevit).start();
    line(P::Orbisk);
    search(P::Orbisk).start();
    line(P::Mirondel);
    search(P::Vendrix).start();
    line(P::Sleevit);
    search(P::Talvano).start();
    line(P::Talvano);
    search(P::Mirondel).start();
    line(P::Vendrix);
    search(P::Quenta).start();
    line(P::Quenta);
    search(P::Lumeric).start();
    line(P::Lumeric);
}

void TfrmMain::windowsVersionStep() {
    const std::string userExe = services_.paths().systemDir + "/user.exe";
    LMDVersionInfo1.setRetrieveFilename(userExe);
    QString version = toQt(LMDVersionInfo1.record().fileVersion);
    bool enabled = false;
    if (version.isEmpty()) {
        // No system file of our own: name the running system, which has Quick Launch.
        version = QSysInfo::prettyProductName();
        enabled = true;
    } else {
        const int dot = version.indexOf(QLatin1Char('.'));
        const QChar next = dot >= 0 && dot + 1 < version.size() ? version.at(dot + 1) : QChar();
        enabled = next.isDigit() && next.digitValue() > 0;
    }
    appendHistoryLine(QStringLiteral("Detected Windows version: ") + version +
                      (enabled ? QStringLiteral(", Quick Launch is enabled")
                               : QStringLiteral(", Quick Launch is disabled")));
    PutinQuickLaunch1->setEnabled(enabled);
}

void TfrmMain::readSuiteFolder() {
    platform::Registry registry(services_.registry());
    registry.setRootKey(platform::RootKey::LocalMachine);
    SuiteFolder.clear();
    if (!registry.openKey(kMakerKey, false)) {
        services_.dialogs().showMessage(QStringLiteral("No ORBISK configuration found."));
        return;
    }
    command([&] {
        if (!registry.valueExists("Location"))
            registry.writeString("Location", services_.paths().executableFolder());
        SuiteFolder = toQt(registry.readString("Location"));
    });
    registry.closeKey();
}

// ---------------------------------------------------------------- window events

void TfrmMain::showEvent(QShowEvent* event) {
    // Centred on the screen when first shown.
    if (!placed_ && screen()) move(screen()->availableGeometry().center() - rect().center());
    if (!placed_) {
        // Shown means activated, also where no window manager activates it.
        showProgramTab(ProgramId::Kestrune);
        activateWindow();
    }
    placed_ = true;
    QMainWindow::showEvent(event);
}

bool TfrmMain::event(QEvent* event) {
    if (event->type() == QEvent::WindowActivate) showProgramTab(ProgramId::Kestrune);
    return QMainWindow::event(event);
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    cancelSearches();
    event->accept();
}

}  // namespace kestrune
