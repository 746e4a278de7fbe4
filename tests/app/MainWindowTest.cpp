/*
 * Checks the main window that the MainWindowTest fixture's start() builds: caption, sizes and
 * tabs, every menu with its captions, shortcuts and separators, the tool-bar buttons and their tie
 * to menu actions, and how ShellMenuGate enables the Shell and Shortcuts menus from the program
 * states. Menus are flattened into string lists so each menu is compared whole in one expectation.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QMenu>
#include <QMenuBar>
#include <QShortcutEvent>
#include <QToolBar>
#include <QToolButton>

#include "inventory/VersionPanel.h"
#include "support/MainWindowFixture.h"

using namespace kestrune;
using namespace kestrune::test;

namespace {

// "caption|shortcut" per item, "-" per separator, "caption>" for a submenu.
QStringList describe(const QMenu* menu) {
    // E.g. "&Close" with Ctrl+X gives "&Close|Ctrl+X", an item without a shortcut "&All|" and a
    // submenu "Add>".
    QStringList items;
    for (QAction* action : menu->actions()) {
        if (action->isSeparator())
            items << "-";
        else if (action->menu())
            items << action->text() + ">";
        else
            items << action->text() + "|" + action->shortcut().toString();
    }
    return items;
}

// Matches the exact text, '&' included; null when no submenu has that caption.
QMenu* submenu(const QMenu* menu, const QString& caption) {
    for (QAction* action : menu->actions())
        if (action->menu() && action->text() == caption) return action->menu();
    return nullptr;
}

// Same for the menu bar: an action with this exact text and its menu.
QMenu* topMenu(TfrmMain& main, const QString& caption) {
    for (QAction* action : main.MainMenu1->actions())
        if (action->text() == caption) return action->menu();
    return nullptr;
}

}  // namespace

class MainWindowLayout : public MainWindowTest {};

TEST_F(MainWindowLayout, WindowCaptionSizeAndTabs) {
    TfrmMain& main = start();
    EXPECT_EQ(main.windowTitle(), "Sonavel Kestrune Utility");
    // The window opens 120 pixels wider than its minimum; its height starts at the minimum 385.
    EXPECT_EQ(main.minimumSize(), QSize(506, 385));
    EXPECT_EQ(main.size(), QSize(626, 385));
    QStringList tabs;
    for (int i = 0; i < main.PageControl1->count(); ++i) tabs << main.PageControl1->tabText(i);
    EXPECT_EQ(tabs, QStringList({"Orbisk", "Mirondel", "Sleevit", "Talvano", "Lumeric", "Kestrune",
                                 "Vendrix", "Quenta", "General"}));
    EXPECT_FALSE(main.History->isEditable());
}

TEST_F(MainWindowLayout, MenusHaveEveryCaptionShortcutAndSeparatorInOrder) {
    TfrmMain& main = start();
    QStringList top;
    for (QAction* action : main.MainMenu1->actions()) top << action->text();
    EXPECT_EQ(top, QStringList({"&File", "S&hortcuts", "&Registry", "&Shell", "&Help"}));

    EXPECT_EQ(describe(topMenu(main, "&File")),
              QStringList({"Change Sonavel Path...|F8", "-", "&Version Checker...|F2", "-",
                           "&Close|Ctrl+X"}));
    QMenu* shortcuts = topMenu(main, "S&hortcuts");
    EXPECT_EQ(describe(shortcuts), QStringList({"Put on my Desktop>", "Put in Quick Launch>", "-",
                                                "&Make Program Group...|F9"}));
    // Every entry ends in "|" because none of these items has a shortcut.
    const QStringList linkItems{"&ORBISK|",
                                "&Sleevit|",
                                "&Talvano|",
                                "&Lumeric|",
                                "&Vendrix|",
                                "&Quenta|",
                                "&Maintenance Program|",
                                "-",
                                "&All|"};
    EXPECT_EQ(describe(submenu(shortcuts, "Put on my Desktop")), linkItems);
    EXPECT_EQ(describe(submenu(shortcuts, "Put in Quick Launch")), linkItems);

    QMenu* registry = topMenu(main, "&Registry");
    EXPECT_EQ(
        describe(submenu(registry, "Clear Program settings")),
        QStringList({"&ORBISK|", "&Sleevit|", "&Quenta|", "&Vendrix|", "&Lumeric|", "-", "&All|"}));
    EXPECT_EQ(describe(submenu(registry, "Clear Window settings")),
              QStringList({"&ORBISK|", "&Sleevit|", "&Quenta|", "-", "&All|"}));

    QMenu* shell = topMenu(main, "&Shell");
    EXPECT_EQ(describe(shell), QStringList({"Add>", "Delete>", "-", "&Associate  .DB-files|Ctrl+A",
                                            "&Remove .DB association|Ctrl+Del"}));
    EXPECT_EQ(describe(submenu(shell, "Add")),
              QStringList({"ORBISK &Import extension|Ctrl+I", "ORBISK &Compare extension|Ctrl+C",
                           "&Lumeric extension|Ctrl+T"}));
    EXPECT_EQ(
        describe(submenu(shell, "Delete")),
        QStringList({"ORBISK I&mport extension|Ctrl+Alt+I", "ORBISK C&ompare extension|Ctrl+Alt+C",
                     "L&umeric extension|Ctrl+Alt+T"}));
    EXPECT_EQ(describe(topMenu(main, "&Help")), QStringList({"&About...|Ctrl+F1"}));
    // Shell1 and Shortcuts1 carry these very menus, so the gate tests below check the menus listed
    // here.
    EXPECT_EQ(main.Shell1->menu(), shell);
    EXPECT_EQ(main.Shortcuts1->menu(), shortcuts);
}

TEST_F(MainWindowLayout, ToolBarHasElevenFlatButtonsWithHintsAndSeparators) {
    TfrmMain& main = start();
    const QStringList hints{
        "Add Folder Shell Extension for Import into Orbisk",
        "Add Folder Shell Extension for Compare with Orbisk",
        "Add Folder Shell Extension for Lumeric",
        "Remove Folder Shell Extension for Import into Orbisk",
        "Remove Folder Shell Extension for Compare with Orbisk",
        "Remove Folder Shell Extension for Lumeric",
        "Associate .DB files with Orbisk program",
        "Remove .DB file association",
        "Make a new program group for the Sonavel",
        "Check for new versions of Sonavel programs on the internet",
        "Close Kestrune",
    };
    // Buttons come in tool-bar order and are paired with the hints by index.
    const QList<QToolButton*> buttons = main.toolButtons();
    ASSERT_EQ(buttons.size(), hints.size());
    for (int i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i]->toolTip(), hints[i]);
        EXPECT_EQ(buttons[i]->accessibleDescription(), hints[i]);
        EXPECT_TRUE(buttons[i]->autoRaise());
        EXPECT_EQ(buttons[i]->size(), QSize(23, 22));
        EXPECT_FALSE(buttons[i]->icon().isNull());
    }
    // Separators after buttons 3, 6, 8 and 10.
    auto* bar = qobject_cast<QToolBar*>(buttons.front()->parentWidget());
    QStringList shape;
    // "b" per button and "-" per separator, so "bbb-bbb-bb-bb-b" has the separators after buttons
    // 3, 6, 8 and 10.
    for (QAction* action : bar->actions()) shape << (action->isSeparator() ? "-" : "b");
    EXPECT_EQ(shape.join(""), "bbb-bbb-bb-bb-b");
}

TEST_F(MainWindowLayout, ToolBarButtonsStayEnabledWhenTheGateClosesTheMenus) {
    TfrmMain& main = start();
    // One of the two programs the gate depends on not found is enough to close both menus.
    setNotFound(ProgramId::Lumeric);
    main.ShellMenuGate();
    EXPECT_FALSE(main.Shell1->isEnabled());
    EXPECT_FALSE(main.Shortcuts1->isEnabled());
    for (QToolButton* button : main.toolButtons()) EXPECT_TRUE(button->isEnabled());
}

TEST_F(MainWindowLayout, EveryToolBarButtonShowsTheActionOfItsMenuItem) {
    TfrmMain& main = start();
    QList<QAction*> menuItems;
    // Walks the whole menu tree, replacing each submenu action by its items, so only commands are
    // collected.
    QList<QAction*> pending = main.MainMenu1->actions();
    while (!pending.isEmpty()) {
        QAction* action = pending.takeFirst();
        if (action->menu())
            pending << action->menu()->actions();
        else
            menuItems << action;
    }
    for (QToolButton* button : main.toolButtons()) {
        ASSERT_NE(button->defaultAction(), nullptr) << button->toolTip().toStdString();
        EXPECT_TRUE(menuItems.contains(button->defaultAction())) << button->toolTip().toStdString();
        // The icon is shown on the button only, not in the menu.
        EXPECT_FALSE(button->defaultAction()->isIconVisibleInMenu());
    }
}

// The shortcut belongs to the menu item: a disabled menu silences it, while
// the tool-bar button of the same command still runs it.
TEST_F(MainWindowLayout, ClosedMenuSilencesTheShortcutButNotTheToolBarButton) {
    TfrmMain& main = start();
    // This command is button 7 of the tool bar, the one hinted "Remove .DB file association".
    QAction* remove = main.commandAction(TfrmMain::Command::RemoveDbAssociation);
    const auto pressShortcut = [remove] {
        QShortcutEvent press(remove->shortcut(), 0);
        QCoreApplication::sendEvent(remove, &press);
    };
    // Each run of this command shows one message, so the count equals the number of runs.
    const auto nothingToRemove = [this] { return env.dialogs().texts("message").size(); };

    setNotFound(ProgramId::Lumeric);
    main.ShellMenuGate();
    // Drops the messages shown before, so counting starts at 0.
    env.dialogs().shown.clear();
    pressShortcut();
    // With the menu closed the shortcut does nothing.
    EXPECT_EQ(nothingToRemove(), 0);
    // The button of the same command still runs it.
    main.toolButtons()[7]->click();
    EXPECT_EQ(nothingToRemove(), 1);

    // Once the gate reopens the menu, the shortcut runs the command again: 2 runs in all.
    setFound(ProgramId::Lumeric, suite.toStdString());
    main.ShellMenuGate();
    pressShortcut();
    EXPECT_EQ(nothingToRemove(), 2);
}

TEST_F(MainWindowLayout, ShellMenuGateForEveryCombination) {
    TfrmMain& main = start();
    using Phase = ProgramState::Phase;
    struct Case {
        Phase orbisk;
        Phase lumeric;
        // The menus open only when neither program is NotFound; a search still running counts as
        // present.
        bool enabled;
    } cases[] = {
        {Phase::Found, Phase::Found, true},         {Phase::NotFound, Phase::Found, false},
        {Phase::Found, Phase::NotFound, false},     {Phase::NotFound, Phase::NotFound, false},
        {Phase::Searching, Phase::Searching, true},  // not finished counts as present
        {Phase::Searching, Phase::NotFound, false},
    };
    for (const Case& c : cases) {
        main.inventory().setState(ProgramId::Orbisk, {c.orbisk, "/suite/", {}});
        main.inventory().setState(ProgramId::Lumeric, {c.lumeric, "/suite/", {}});
        // A third program not found each time shows that it has no part in the gate.
        setNotFound(ProgramId::Quenta);
        main.ShellMenuGate();
        // The row index from pointer arithmetic names the failing case.
        const int row = static_cast<int>(&c - cases);
        EXPECT_EQ(main.Shell1->isEnabled(), c.enabled) << row;
        EXPECT_EQ(main.Shortcuts1->isEnabled(), c.enabled) << row;
    }
}

TEST_F(MainWindowLayout, EveryProgramTabStartsWaitingAndOnlyOrbiskHasTheDatabaseRow) {
    TfrmMain& main = start();
    for (ProgramId id : SuiteCatalogue::tabOrder()) {
        // The tab of the running program itself has no version panel to check.
        if (id == ProgramId::Kestrune) continue;
        VersionPanel* panel = main.versionPanel(id);
        // Each program starts with the waiting text until its search reports.
        EXPECT_EQ(main.programLocation(id), "Preparing search...");
        EXPECT_EQ(panel->valueLabel(VersionPanel::Value::LastUsedDb) != nullptr,
                  id == ProgramId::Orbisk);
    }
}

TEST_F(MainWindowLayout, ActivationMakesTheKestruneTabCurrent) {
    TfrmMain& main = start();
    main.show();
    // Another tab is made current first, so the check below proves activation changed it.
    main.PageControl1->setCurrentIndex(0);
    // Back from another window of the program.
    QDialog about(&main);
    about.show();
    about.activateWindow();
    // Several passes let the dialog's showing and activation be handled.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    about.hide();
    // A WindowActivate sent straight to the main window stands for coming back to it.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&main, &activate);
    EXPECT_EQ(main.PageControl1->tabText(main.PageControl1->currentIndex()), "Kestrune");
}
