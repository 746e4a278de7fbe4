#include "ui/app/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWindow>
#include <tuple>
#include <type_traits>

#include "commands/Dialogs.h"
#include "commands/ErrorReport.h"
#include "commands/ProgramGuard.h"
#include "commands/links/ProgramGroup.h"
#include "commands/links/ShellLink.h"
#include "commands/links/Shortcuts.h"
#include "commands/location/SuiteLocationCommand.h"
#include "commands/shell/DbAssociation.h"
#include "commands/shell/FolderVerbs.h"
#include "commands/shell/SettingsReset.h"
#include "core/inventory/ProgramRecord.h"
#include "core/inventory/SearchProblems.h"
#include "core/inventory/SuiteStart.h"
#include "core/services/Services.h"
#include "core/services/Text.h"
#include "platform/Paths.h"
#include "ui/app/CaptionBar.h"
#include "ui/app/HistoryBox.h"
#include "ui/app/StartupMarks.h"
#include "ui/app/TabRows.h"
#include "ui/inventory/PlayerPanel.h"
#include "ui/inventory/PlayerPanelFill.h"
#include "ui/inventory/VersionPanel.h"
#include "ui/inventory/VersionPanelFill.h"
#include "ui/shellentries/ShellEntriesWindow.h"
#include "ui/widgets/BusyCursor.h"
#include "ui/widgets/FitText.h"
#include "ui/widgets/OwnPictures.h"
#include "ui/widgets/PanelLabels.h"

namespace kestrune {

namespace {

// "Retrieving version information for ORBISK.exe": a start-up line.
QString retrievingLine(ProgramId id) {
    return QStringLiteral("Retrieving version information for ") +
           QString::fromLatin1(SuiteCatalogue::program(id).startupName);
}

// Where the suite folder cannot be known: on every suite program's tab, and
// in History.
constexpr const char* kNotSearchedText = "Not searched: the registry store could not be read.";

constexpr QSize kDesignedSize(626, 385);
constexpr QSize kDesignedMinimum(506, 385);
constexpr int kHistoryHeight = 21;
constexpr int kHistoryMargin = 2;

std::size_t indexOf(ProgramId id) {
    return static_cast<std::size_t>(id);
}

// True when a menu item can be reached: every menu on the way from the menu
// bar down to it is enabled.
bool reachableThroughEnabledMenus(const QAction* action) {
    for (QObject* holder : action->associatedObjects()) {
        if (qobject_cast<QMenuBar*>(holder)) return true;
        const auto* menu = qobject_cast<QMenu*>(holder);
        if (menu && menu->menuAction()->isEnabled() &&
            reachableThroughEnabledMenus(menu->menuAction()))
            return true;
    }
    return false;
}

// A command's shortcut belongs to its menu item: while a menu holding the
// item is disabled the shortcut does nothing, although the tool-bar button
// that shows the same action stays enabled and runs it.
class MenuShortcutAction : public QAction {
  public:
    using QAction::QAction;

  protected:
    bool event(QEvent* event) override {
        if (event->type() == QEvent::Shortcut && !reachableThroughEnabledMenus(this)) return true;
        return QAction::event(event);
    }
};

}  // namespace

MainWindow::MainWindow(Services& services, Dialogs& dialogs, QWidget* parent)
    : QMainWindow(parent),
      services_(services),
      dialogs_(dialogs),
      inventory_(services.searchEngine(), services.paths().executableFolder()) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Sonavel Kestrune Utility"));
    setWindowIcon(ownIcon(QStringLiteral("kestrune.png")));
    setFont(formFont());
    QToolTip::setFont(formFont());
    // A change that waits for the store shows the busy cursor meanwhile.
    services_.storeWait().showBusy = showBusyCursor;
    // Every tab shows what its file's record said when it was read.
    inventory_.setRecordReader([this](ProgramId id, const std::string& folder) {
        return readProgramRecord(versionInfo, services_.registry(), id, folder);
    });

    shellEntries_ = WindowOnFirstUse([this] { return new ShellEntriesWindow(*this, this); });
    buildCaptionBar();
    buildCommands();
    buildTabs();
    buildHistory();
    buildMenu();
    connectInventory();
    sizeToContents();
    connect(qApp, &QGuiApplication::focusWindowChanged, this, &MainWindow::noteFocusWindow);
    runStartup();
    widenForPlayerValues();
}

MainWindow::~MainWindow() {
    cancelSearches();
}

void MainWindow::setWindowMakers(WindowOnFirstUse::Maker about,
                                 WindowOnFirstUse::Maker versionChecker,
                                 WindowOnFirstUse::Maker browse) {
    about_ = WindowOnFirstUse(std::move(about));
    versionChecker_ = WindowOnFirstUse(std::move(versionChecker));
    browse_ = WindowOnFirstUse(std::move(browse));
}

void MainWindow::setWindows(QDialog* about, QDialog* versionChecker, QDialog* browse) {
    about_ = WindowOnFirstUse(about);
    versionChecker_ = WindowOnFirstUse(versionChecker);
    browse_ = WindowOnFirstUse(browse);
}

// ---------------------------------------------------------------- layout

void MainWindow::buildCaptionBar() {
    // The caption bar stands above the menu, where the window's title is.
    auto* top = new QWidget(this);
    auto* layout = new QVBoxLayout(top);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    captionBar_ = new CaptionBar(top);
    mainMenu = new QMenuBar(top);
    mainMenu->setObjectName(QStringLiteral("MainMenu1"));
    layout->addWidget(captionBar_);
    layout->addWidget(mainMenu);
    setMenuWidget(top);
}

// One command: its menu item and, where it has a hint, its tool-bar button.
struct MainWindow::CommandRow {
    Command id;
    const char* caption;
    QKeySequence shortcut;
    const char* hint;      // empty for a command of the menu alone
    const char* glyph;     // on the tool bar: a picture of the program's own
    bool separatorBefore;  // on the tool bar
    std::function<void()> handler;
};

void MainWindow::buildCommands() {
    using C = Command;
    using K = QKeySequence;
    const auto addVerb = [this](FolderVerbId verb) {
        return [this, verb] { addFolderVerbCommand(*this, verb); };
    };
    const auto removeVerb = [this](FolderVerbId verb) {
        return [this, verb] { removeFolderVerbCommand(*this, verb); };
    };
    // The windows are set after the commands are built: read them when run.
    const auto showModally = [](WindowOnFirstUse& window) {
        return [&window] {
            if (window) window->exec();
        };
    };
    // clang-format off
    const std::vector<CommandRow> rows{
        {C::AddImportVerb, "ORBISK &Import extension", K(Qt::CTRL | Qt::Key_I),
         "Add Folder Shell Extension for Import into Orbisk", "add-import", false,
         addVerb(FolderVerbId::Import)},
        {C::AddCompareVerb, "ORBISK &Compare extension", K(Qt::CTRL | Qt::Key_C),
         "Add Folder Shell Extension for Compare with Orbisk", "add-compare", false,
         addVerb(FolderVerbId::Compare)},
        {C::AddLumericVerb, "&Lumeric extension", K(Qt::CTRL | Qt::Key_T),
         "Add Folder Shell Extension for Lumeric", "add-lumeric", false,
         addVerb(FolderVerbId::Lumeric)},
        {C::RemoveImportVerb, "ORBISK I&mport extension", K(Qt::CTRL | Qt::ALT | Qt::Key_I),
         "Remove Folder Shell Extension for Import into Orbisk", "remove-import", true,
         removeVerb(FolderVerbId::Import)},
        {C::RemoveCompareVerb, "ORBISK C&ompare extension", K(Qt::CTRL | Qt::ALT | Qt::Key_C),
         "Remove Folder Shell Extension for Compare with Orbisk", "remove-compare", false,
         removeVerb(FolderVerbId::Compare)},
        {C::RemoveLumericVerb, "L&umeric extension", K(Qt::CTRL | Qt::ALT | Qt::Key_T),
         "Remove Folder Shell Extension for Lumeric", "remove-lumeric", false,
         removeVerb(FolderVerbId::Lumeric)},
        {C::AssociateDb, "&Associate  .DB-files", K(Qt::CTRL | Qt::Key_A),
         "Associate .DB files with Orbisk program", "associate-db", true,
         [this] { associateDbFiles(*this); }},
        {C::RemoveDbAssociation, "&Remove .DB association", K(Qt::CTRL | Qt::Key_Delete),
         "Remove .DB file association", "remove-db", false,
         [this] { removeDbAssociation(*this); }},
        {C::MakeProgramGroup, "&Make Program Group...", K(Qt::Key_F9),
         "Make a new program group for the Sonavel", "program-group", true,
         [this] { makeProgramGroup(*this); }},
        {C::VersionChecker, "&Version Checker...", K(Qt::Key_F2),
         "Check for new versions of Sonavel programs on the internet", "version-checker", false,
         showModally(versionChecker_)},
        {C::CheckShellEntries, "Check Shell &Entries...", K(Qt::Key_F7),
         "Check the shell entries Kestrune made and mend those that went stale",
         "check-entries", false,
         [this] { showShellEntries(); }},
        {C::Close, "&Close", K(Qt::CTRL | Qt::Key_X),
         "Close Kestrune", "close", true,
         [this] { close(); }},
        {C::ChangeSonavelPath, "Change Sonavel Path...", K(Qt::Key_F8),
         "", nullptr, false,
         [this] { changeSonavelPath(*this); }},
        {C::About, "&About...", K(Qt::CTRL | Qt::Key_F1),
         "", nullptr, false,
         showModally(about_)},
    };
    // clang-format on
    for (const CommandRow& row : rows) {
        QAction* action = makeCommand(QString::fromLatin1(row.caption), row.shortcut, row.handler);
        if (*row.hint != '\0') {
            action->setToolTip(QString::fromLatin1(row.hint));
            action->setIcon(ownIcon(QStringLiteral("glyphs/%1.png").arg(QLatin1String(row.glyph))));
            action->setIconVisibleInMenu(false);  // glyphs belong to the tool bar
        }
        commands_[static_cast<std::size_t>(row.id)] = action;
    }
    buildToolBar(rows);
}

QAction* MainWindow::commandAction(Command command) const {
    return commands_[static_cast<std::size_t>(command)];
}

void MainWindow::buildToolBar(const std::vector<CommandRow>& rows) {
    // Its title is what screen readers call it.
    auto* bar = new QToolBar(QStringLiteral("Commands"), this);
    bar->setObjectName(QStringLiteral("ToolBar1"));
    // Qt's button for the buttons that do not fit has no name of its own.
    if (auto* more = bar->findChild<QToolButton*>(QStringLiteral("qt_toolbar_ext_button")))
        more->setAccessibleName(QStringLiteral("More commands"));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setFixedHeight(29);
    bar->setIconSize(QSize(16, 16));
    for (const CommandRow& row : rows) {
        if (*row.hint == '\0') continue;
        if (row.separatorBefore) bar->addSeparator();
        auto* tool = new QToolButton(bar);
        tool->setDefaultAction(commandAction(row.id));
        tool->setAutoRaise(true);  // flat
        tool->setFixedSize(23, 22);
        const QString hint = QString::fromLatin1(row.hint);
        tool->setAccessibleName(hint);
        tool->setAccessibleDescription(hint);
        bar->addWidget(tool);
        toolButtons_ << tool;
    }
    addToolBar(Qt::TopToolBarArea, bar);
}

void MainWindow::buildTabs() {
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    programTabs = new QTabWidget(central);
    programTabs->setObjectName(QStringLiteral("PageControl1"));
    programTabs->setDocumentMode(true);
    for (ProgramId id : SuiteCatalogue::tabOrder()) {
        auto* panel = new VersionPanel(id, programTabs);
        panel->setObjectName(QStringLiteral("VersionPanel") + SuiteCatalogue::program(id).name);
        panels_[indexOf(id)] = panel;
        programTabs->addTab(panel, QString::fromLatin1(SuiteCatalogue::program(id).name));
    }
    playerPanel_ = new PlayerPanel(programTabs);
    playerPanel_->setObjectName(QStringLiteral("PlayerPanel"));
    programTabs->addTab(playerPanel_, QStringLiteral("General"));
    // The first frame shows the Kestrune tab: the others are made when first shown.
    showProgramTab(ProgramId::Kestrune);
    // Flat buttons of 110 pixels in as many rows as the window's width needs.
    tabRows_ = new TabRows(programTabs, 110, central);
    tabRows_->setObjectName(QStringLiteral("TabRows"));
    layout->addWidget(tabRows_);
    layout->addWidget(programTabs);
    setCentralWidget(central);
}

// 626 x 385, never smaller than 506 x 385, where the designed fonts are at
// hand. Where a wider one stands in, never narrower or lower than the tabs
// need to show every caption and every value of bounded width whole, and
// by default as much wider as the tabs' columns moved right.
void MainWindow::sizeToContents() {
    const int width = std::max(
        {kDesignedMinimum.width(), VersionPanel::narrowestWidth(), PlayerPanel::narrowestWidth()});
    const int content = std::max(VersionPanel::contentHeight(), PlayerPanel::contentHeight());
    const int chrome = menuWidget()->sizeHint().height() +
                       findChild<QToolBar*>(QStringLiteral("ToolBar1"))->height() +
                       tabRows_->heightForWidth(width) + kHistoryHeight + 2 * kHistoryMargin;
    const QSize minimum(width, std::max(kDesignedMinimum.height(), chrome + content));
    setMinimumSize(minimum);
    const int preferred = std::max(VersionPanel::preferredWidth(), PlayerPanel::preferredWidth());
    resize(kDesignedSize.expandedTo(minimum).expandedTo(QSize(preferred, 0)));
}

// The General tab is filled before the window is first shown: where the
// screen has room, the window starts wide enough to show its values whole.
void MainWindow::widenForPlayerValues() {
    const int frame = frameGeometry().width() - geometry().width();
    const int room = screen()->availableGeometry().width() - frame;
    // The tabs span the window, as the panels' widths count it.
    const int wanted = std::min(playerPanel_->widthToShowValues(), room);
    if (wanted > width()) resize(wanted, height());
}

void MainWindow::buildHistory() {
    historyBox = new HistoryBox(centralWidget());
    historyBox->setObjectName(QStringLiteral("History"));
    addCopyMenu(historyBox, [this] { return historyBox->currentText(); });
    historyBox->raise();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (!historyBox) return;
    const QWidget* area = centralWidget();
    // Lies across the lower edge of the tab control, stretched with the window.
    historyBox->setGeometry(kHistoryMargin, area->height() - kHistoryHeight - kHistoryMargin,
                            area->width() - 12, kHistoryHeight);
}

QAction* MainWindow::makeCommand(const QString& caption, const QKeySequence& shortcut,
                                 const std::function<void()>& handler) {
    QAction* action = new MenuShortcutAction(caption, this);
    if (!shortcut.isEmpty()) action->setShortcut(shortcut);
    connect(action, &QAction::triggered, this, [this, handler] { command(handler); });
    return action;
}

QAction* MainWindow::addCommand(QMenu* menu, const QString& caption,
                                const std::function<void()>& handler) {
    QAction* action = makeCommand(caption, {}, handler);
    menu->addAction(action);
    return action;
}

void MainWindow::addCommand(QMenu* menu, Command command) {
    menu->addAction(commandAction(command));
}

void MainWindow::buildMenu() {
    using C = Command;
    QMenuBar* bar = mainMenu;

    QMenu* file = bar->addMenu(QStringLiteral("&File"));
    addCommand(file, C::ChangeSonavelPath);
    addCommand(file, C::CheckShellEntries);
    file->addSeparator();
    addCommand(file, C::VersionChecker);
    file->addSeparator();
    addCommand(file, C::Close);

    QMenu* shortcuts = bar->addMenu(QStringLiteral("S&hortcuts"));
    shortcutsMenu = shortcuts->menuAction();
    shortcutsMenu->setObjectName(QStringLiteral("Shortcuts1"));
    const auto addLinkMenu = [this, shortcuts](const QString& caption, ShortcutPlace place) {
        QMenu* sub = shortcuts->addMenu(caption);
        for (const LinkRow& row : linkRows())
            addCommand(sub, QString::fromLatin1(row.caption),
                       [this, place, &row] { putProgramLink(*this, place, row); });
        addCommand(sub, QStringLiteral("&Maintenance Program"),
                   [this, place] { putMaintenanceProgramLink(*this, place); });
        sub->addSeparator();
        addCommand(sub, QStringLiteral("&All"), [this, place] { putAllLinks(*this, place); });
        return sub;
    };
    addLinkMenu(QStringLiteral("Put on my Desktop"), ShortcutPlace::Desktop);
    quickLaunchItem = addLinkMenu(QStringLiteral("Put in Quick Launch"), ShortcutPlace::QuickLaunch)
                          ->menuAction();
    quickLaunchItem->setObjectName(QStringLiteral("PutinQuickLaunch1"));
    shortcuts->addSeparator();
    addCommand(shortcuts, C::MakeProgramGroup);

    QMenu* registry = bar->addMenu(QStringLiteral("&Registry"));
    QMenu* programSettings = registry->addMenu(QStringLiteral("Clear Program settings"));
    for (const ProgramSettingsRow& row : programSettingsRows()) {
        QAction* item = addCommand(programSettings, QString::fromLatin1(row.caption),
                                   [this, &row] { clearProgramSettings(*this, row); });
        item->setStatusTip(QString::fromLatin1(row.hint));
    }
    programSettings->addSeparator();
    addCommand(programSettings, QStringLiteral("&All"), [this] { clearAllProgramSettings(*this); });
    QMenu* windowSettings = registry->addMenu(QStringLiteral("Clear Window settings"));
    for (const WindowSettingsRow& row : windowSettingsRows())
        addCommand(windowSettings, QString::fromLatin1(row.caption),
                   [this, &row] { clearWindowSettings(*this, row); });
    windowSettings->addSeparator();
    addCommand(windowSettings, QStringLiteral("&All"), [this] { clearAllWindowSettings(*this); });

    QMenu* shell = bar->addMenu(QStringLiteral("&Shell"));
    shellMenu = shell->menuAction();
    shellMenu->setObjectName(QStringLiteral("Shell1"));
    QMenu* add = shell->addMenu(QStringLiteral("Add"));
    for (C command : {C::AddImportVerb, C::AddCompareVerb, C::AddLumericVerb})
        addCommand(add, command);
    QMenu* remove = shell->addMenu(QStringLiteral("Delete"));
    for (C command : {C::RemoveImportVerb, C::RemoveCompareVerb, C::RemoveLumericVerb})
        addCommand(remove, command);
    shell->addSeparator();
    addCommand(shell, C::AssociateDb);
    addCommand(shell, C::RemoveDbAssociation);

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    addCommand(help, C::About);
}

void MainWindow::command(const std::function<void()>& handler) {
    runHandler(dialogs_, handler);
}

// ---------------------------------------------------------------- state

VersionPanel* MainWindow::panel(ProgramId id) const {
    return panels_[indexOf(id)];
}

VersionPanel* MainWindow::versionPanel(ProgramId id) const {
    panel(id)->ensureBuilt();
    return panel(id);
}

PlayerPanel* MainWindow::playerPanel() const {
    playerPanel_->ensureBuilt();
    return playerPanel_;
}

void MainWindow::showProgramTab(ProgramId id) {
    programTabs->setCurrentIndex(SuiteCatalogue::program(id).tab - 1);
}

QString MainWindow::programLocation(ProgramId id) const {
    return panel(id)->text(VersionPanel::Value::Location);
}

void MainWindow::setLocationText(ProgramId id, const QString& text) {
    panel(id)->setText(VersionPanel::Value::Location, text);
}

QString MainWindow::fileVersionText(ProgramId id) const {
    return panel(id)->text(VersionPanel::Value::FileVersion);
}

void MainWindow::addHistoryLine(const QString& line) {
    historyBox->addItem(line);
    historyBox->setCurrentIndex(historyBox->count() - 1);
}

void MainWindow::appendHistoryLine(const QString& line) {
    const int selected = historyBox->currentIndex();
    historyBox->addItem(line);
    historyBox->setCurrentIndex(selected);
}

void MainWindow::fillVersionPanel(ProgramId id) {
    if (const ProgramRecord* read = inventory_.record(id))
        kestrune::fillVersionPanel(*panel(id), id, inventory_.state(id), *read);
}

void MainWindow::fillPlayerPanel() {
    kestrune::fillPlayerPanel(*this, *playerPanel_);
}

// A program whose search has not ended counts as present.
void MainWindow::updateShellMenus() {
    const auto present = [this](ProgramId id) { return !inventory_.state(id).notFound(); };
    shellMenu->setEnabled(present(ProgramId::Orbisk) && present(ProgramId::Lumeric));
    shortcutsMenu->setEnabled(shellMenu->isEnabled());
}

// Only Orbisk's tab shows a saved setting, and only once Orbisk is found.
void MainWindow::programSettingsChanged() {
    if (!inventory_.state(ProgramId::Orbisk).found()) return;
    inventory_.rereadRecord(ProgramId::Orbisk);
    if (const ProgramRecord* read = inventory_.record(ProgramId::Orbisk))
        panel(ProgramId::Orbisk)
            ->setText(VersionPanel::Value::LastUsedDb, read->lastUsedDb.value_or(QString()));
}

// The entries are judged against where the programs are: not while a
// search still runs.
void MainWindow::showShellEntries() {
    if (refuseWhileSearching(*this, SuiteCatalogue::searchStartOrder())) return;
    if (shellEntries_) shellEntries_->exec();
}

void MainWindow::writeLink(const QString& target, const QString& description,
                           const QString& linkFile) {
    ShellLink{target, description, linkFile}.write();
}

// ---------------------------------------------------------------- searches

// Every search of the start has ended and its tab holds what it found.
void MainWindow::markWhenTabsFilled() {
    if (tabsFilledMarked_) return;
    for (ProgramId id : SuiteCatalogue::searchStartOrder())
        if (inventory_.state(id).searching()) return;
    tabsFilledMarked_ = true;
    markStartup("all tabs filled");
}

void MainWindow::connectInventory() {
    connect(&inventory_, &Inventory::searchingIn, this,
            [this](ProgramId id, const std::string& folder) {
                setLocationText(id, ProgramLocation::searchingText(toQt(folder)));
            });
    connect(&inventory_, &Inventory::searchEnded, this,
            [this](ProgramId id) { command([this, id] { searchEnded(id); }); });
}

void MainWindow::searchEnded(ProgramId id) {
    const ProgramState& state = inventory_.state(id);
    if (state.found()) {
        setLocationText(id, toQt(state.folder));
        fillVersionPanel(id);
    } else {
        setLocationText(id, QString::fromLatin1(SuiteCatalogue::program(id).notFoundText));
    }
    if (id == ProgramId::Orbisk || id == ProgramId::Lumeric) updateShellMenus();
    markWhenTabsFilled();
    if (state.notFound()) askRetries();
}

// The prompts' own event loops let the other searches go on meanwhile; a
// search that ends without a match then waits its turn here.
void MainWindow::askRetries() {
    if (askingRetry_ || retriesHeld_ > 0) return;
    askingRetry_ = true;
    while (const auto question = inventory_.nextRetryQuestion()) {
        const QString caption =
            QString::fromLatin1(SuiteCatalogue::program(question->program).retryCaption);
        const QString searched = toQt(question->dirs);
        QString dirs = searched;
        // The caption names the program too, where a window manager may cut it;
        // a folder that could not be searched is said, so it is not taken
        // for one without the program.
        QString prompt = caption + QLatin1Char('\n');
        if (const QString why = notFoundReason(inventory_.state(question->program)); !why.isEmpty())
            prompt += why.left(1).toUpper() + why.mid(1) + QStringLiteral(".\n");
        prompt += QStringLiteral("Enter other drive to search again:");
        const bool confirmed = dialogs_.inputQuery(caption, prompt, dirs);
        std::optional<std::string> answer;
        // Unchanged, the folder keeps its bytes, which its display may not.
        if (confirmed) answer = dirs == searched ? question->dirs : dirs.toStdString();
        inventory_.answerRetry(*question, answer);
    }
    askingRetry_ = false;
}

bool MainWindow::confirmSuiteLocation() {
    return browse_ && browse_->exec() == QDialog::Accepted;
}

void MainWindow::holdRetryPrompts() {
    ++retriesHeld_;
}

// The prompts come once the command that held them has returned.
void MainWindow::releaseRetryPrompts() {
    if (--retriesHeld_ == 0)
        QMetaObject::invokeMethod(this, &MainWindow::askRetries, Qt::QueuedConnection);
}

void MainWindow::clearTabsAndSearchAgain() {
    showProgramTab(ProgramId::Kestrune);
    for (int tab = 0; tab < programTabs->count(); ++tab) clearValueLabels(programTabs->widget(tab));
    fillPlayerPanel();
    fillVersionPanel(ProgramId::Kestrune);
    inventory_.searchAgain();
}

void MainWindow::whenSearchesEnd(std::function<void()> then) {
    inventory_.whenSearchesEnd(std::move(then));
}

void MainWindow::cancelSearches() {
    inventory_.cancelSearches();
}

// ---------------------------------------------------------------- start-up

void MainWindow::runStartup() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    historyBox->clear();
    windowsVersionStep();
    const bool storeReadable = reportStoreProblems();
    const QString notStored = storeReadable ? readSuiteFolder() : QString();
    appendHistoryLine(QStringLiteral("Reading environment variable, location Sonavel: ") +
                      toQt(suiteFolder()));
    if (!notStored.isEmpty()) appendHistoryLine(notStored);
    command([this] { fillPlayerPanel(); });
    appendHistoryLine(QStringLiteral("Reading Mirondel info from Windows registry"));
    // Kestrune's own line comes first, and its tab is filled at once.
    appendHistoryLine(retrievingLine(SuiteCatalogue::startupLineOrder().front()));
    command([this] { fillVersionPanel(ProgramId::Kestrune); });
    if (storeReadable)
        startSearches();
    else
        leaveUnsearched();
    historyBox->setCurrentIndex(historyBox->count() - 1);
    QApplication::restoreOverrideCursor();
}

// Once, before anything is searched. False where the store that keeps the
// suite folder cannot be read: a search from the root would then show some
// other suite on the machine as the user's.
bool MainWindow::reportStoreProblems() {
    const auto problems = services_.registry().problems();
    if (problems.empty()) return true;
    QString text = QStringLiteral("The registry store could not be read and is left as it is:");
    for (const std::string& problem : problems) text += QLatin1Char('\n') + toQt(problem);
    const bool suiteFolderKnown = machineStoreProblems(services_.registry()).isEmpty();
    if (!suiteFolderKnown)
        text += QStringLiteral(
            "\nThe Sonavel folder is kept there, so Kestrune has searched for nothing. Choose the "
            "folder with File \u203A Change Sonavel Path (F8), or mend the store and start "
            "Kestrune again.");
    dialogs_.showError(text);
    return suiteFolderKnown;
}

void MainWindow::leaveUnsearched() {
    setSuiteFolder({});
    inventory_.leaveUnsearched();
    for (ProgramId id : SuiteCatalogue::searchStartOrder())
        setLocationText(id, QString::fromLatin1(kNotSearchedText));
    appendHistoryLine(QString::fromLatin1(kNotSearchedText));
    updateShellMenus();
}

void MainWindow::startSearches() {
    // The lines name the programs in an order of their own: each search
    // starts, then the line of the next program after Kestrune's.
    const auto& searches = SuiteCatalogue::searchStartOrder();
    const auto& lines = SuiteCatalogue::startupLineOrder();
    static_assert(std::tuple_size_v<std::decay_t<decltype(lines)>> ==
                  std::tuple_size_v<std::decay_t<decltype(searches)>> + 1);
    for (std::size_t i = 0; i < searches.size(); ++i) {
        inventory_.startSearch(searches[i]);
        appendHistoryLine(retrievingLine(lines[i + 1]));
    }
}

void MainWindow::windowsVersionStep() {
    const WindowsVersion windows = detectWindowsVersion(versionInfo, services_.paths().systemDir);
    appendHistoryLine(windowsVersionLine(windows));
    quickLaunchItem->setEnabled(windows.quickLaunch);
}

QString MainWindow::readSuiteFolder() {
    setSuiteFolder({});
    QString notStored;
    command([this, &notStored] {
        const SuiteFolderRead read =
            kestrune::readSuiteFolder(services_.registry(), services_.paths().executableFolder(),
                                      LocationAccess::ReadAndCreate);
        if (read.configured) {
            setSuiteFolder(read.folder);
            if (!read.notStored.empty()) notStored = locationNotStoredLine(read);
            return;
        }
        // Nothing on this system creates the key but Change Sonavel Path.
        dialogs_.showMessage(
            QString::fromLatin1(kNoConfigurationMessage) +
            QStringLiteral("\nSet the Sonavel folder with File \u203A Change Sonavel Path (F8)."));
    });
    return notStored;
}

// ---------------------------------------------------------------- window events

void MainWindow::showEvent(QShowEvent* event) {
    // Centred on the screen when first shown.
    if (!placed_ && screen()) move(screen()->availableGeometry().center() - rect().center());
    if (!placed_) {
        // Shown means activated, also where no window manager activates it.
        showProgramTab(ProgramId::Kestrune);
        // The keyboard starts on the current tab, where no key changes
        // anything; the first tool-bar button would add a folder verb on Space.
        tabRows_->tabs().value(programTabs->currentIndex())->setFocus(Qt::OtherFocusReason);
        activateWindow();
    }
    placed_ = true;
    QMainWindow::showEvent(event);
}

// The program's other windows (About, the update window, the suite-location
// dialog, every box) are dialogs; a window of another application is not
// one of them, and neither is the focus leaving the program altogether.
void MainWindow::noteFocusWindow(QWindow* window) {
    if (!window || window == windowHandle()) return;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->windowHandle() == window && qobject_cast<QDialog*>(widget))
            returnToKestrune_ = true;
}

bool MainWindow::event(QEvent* event) {
    if (event->type() == QEvent::Paint && !painted_) {
        painted_ = true;
        markStartup("first paint");
    }
    if (event->type() == QEvent::WindowActivate) {
        if (returnToKestrune_) showProgramTab(ProgramId::Kestrune);
        returnToKestrune_ = false;
    }
    return QMainWindow::event(event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    cancelSearches();
    event->accept();
}

}  // namespace kestrune
