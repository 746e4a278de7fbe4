#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QPixmap>
#include <QRegularExpression>
#include <QSet>
#include <QShortcutEvent>
#include <QTabBar>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <functional>

#include "support/SampleSuite.h"
#include "support/ui/MainWindowFixture.h"
#include "ui/app/TabRows.h"
#include "ui/inventory/PlayerPanel.h"
#include "ui/inventory/VersionPanel.h"
#include "ui/widgets/LazyPanel.h"
#include "ui/widgets/PanelLabels.h"

using namespace kestrune;
using namespace kestrune::test;

namespace {

// "caption|shortcut" per item, "-" per separator, "caption>" for a submenu.
QStringList describe(const QMenu* menu) {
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

QMenu* submenu(const QMenu* menu, const QString& caption) {
    for (QAction* action : menu->actions())
        if (action->menu() && action->text() == caption) return action->menu();
    return nullptr;
}

QMenu* topMenu(MainWindow& main, const QString& caption) {
    for (QAction* action : main.mainMenu->actions())
        if (action->text() == caption) return action->menu();
    return nullptr;
}

}  // namespace

class MainWindowLayout : public MainWindowTest {};

TEST_F(MainWindowLayout, WindowCaptionSizeAndTabs) {
    MainWindow& main = start();
    EXPECT_EQ(main.windowTitle(), "Sonavel Kestrune Utility");
    // 626 x 385 and at least 506 x 385 as designed, wider where the fonts at
    // hand need more room (the layout tests show everything whole there).
    EXPECT_GE(main.minimumSize().width(), 506);
    EXPECT_EQ(main.minimumSize().height(), 385);
    EXPECT_GE(main.size().width(), std::max(626, main.minimumSize().width()));
    EXPECT_EQ(main.size().height(), 385);
    QStringList tabs;
    for (int i = 0; i < main.programTabs->count(); ++i) tabs << main.programTabs->tabText(i);
    EXPECT_EQ(tabs, QStringList({"Orbisk", "Mirondel", "Sleevit", "Talvano", "Lumeric", "Kestrune",
                                 "Vendrix", "Quenta", "General"}));
    EXPECT_FALSE(main.historyBox->isEditable());
}

// All nine tabs are readable at the default size and at the narrowest: flat
// buttons of 110 pixels, in as many rows as the width needs, none scrolled
// away or cut, with room left for every row of the tallest tab.
TEST_F(MainWindowLayout, EveryTabIsReadableInRowsOfFlatButtons) {
    MainWindow& main = start();
    main.show();
    struct Case {
        QSize window;
        int rows;
    };
    // The narrowest window: as many rows as 110-pixel tabs need there.
    const int narrowest = main.minimumSize().width();
    const int perRow = (narrowest + 2) / 112;
    const Case cases[] = {
        {{626, 385}, 2}, {main.minimumSize(), (9 + perRow - 1) / perRow}, {{1200, 385}, 1}};
    TabRows* rows = testAccess(main).tabRows();
    ASSERT_NE(rows, nullptr);
    EXPECT_FALSE(main.programTabs->tabBar()->isVisible());
    // The width rule is the tabs' own, not a style sheet over every label.
    EXPECT_TRUE(main.programTabs->styleSheet().isEmpty());
    EXPECT_TRUE(main.styleSheet().isEmpty());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.window.width());
        main.resize(c.window.expandedTo(main.minimumSize()));
        QCoreApplication::processEvents();
        EXPECT_EQ(rows->rowCount(), c.rows);
        QStringList texts;
        for (TabButton* tab : rows->tabs()) {
            texts << tab->text();
            EXPECT_TRUE(tab->isVisible());
            EXPECT_EQ(tab->width(), 110);
            EXPECT_TRUE(tab->autoRaise());
            const QRect inWindow(tab->mapTo(&main, QPoint()), tab->size());
            EXPECT_TRUE(main.rect().contains(inWindow)) << tab->text().toStdString();
            EXPECT_LE(tab->fontMetrics().horizontalAdvance(tab->text()), tab->width() - 8);
        }
        EXPECT_EQ(texts, QStringList({"Orbisk", "Mirondel", "Sleevit", "Talvano", "Lumeric",
                                      "Kestrune", "Vendrix", "Quenta", "General"}));
        // The lowest value of the tallest tab stays above the history box.
        QLabel* lastRow = testAccess(main)
                              .versionPanel(ProgramId::Orbisk)
                              ->valueLabel(VersionPanel::Value::LastUsedDb);
        const int bottom = lastRow->mapTo(&main, QPoint(0, lastRow->height())).y();
        EXPECT_LE(bottom, main.historyBox->mapTo(&main, QPoint()).y());
    }
}

TEST_F(MainWindowLayout, TabsAreReachedByKeyboardAndReadAsPageTabs) {
    MainWindow& main = start();
    main.show();
    main.activateWindow();
    QCoreApplication::processEvents();
    const QList<TabButton*> tabs = testAccess(main).tabRows()->tabs();
    const auto current = [&main] { return main.programTabs->currentIndex(); };
    ASSERT_EQ(current(), 5);  // Kestrune
    // Only the current tab is a stop of the Tab key.
    for (int i = 0; i < tabs.size(); ++i)
        EXPECT_EQ(bool(tabs[i]->focusPolicy() & Qt::TabFocus), i == 5) << i;

    tabs[5]->setFocus();
    const auto press = [&](int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(QApplication::focusWidget(), &event);
    };
    press(Qt::Key_Right);
    EXPECT_EQ(current(), 6);
    EXPECT_TRUE(tabs[6]->hasFocus());
    EXPECT_TRUE(tabs[6]->isChecked());
    EXPECT_FALSE(tabs[5]->isChecked());
    press(Qt::Key_End);
    EXPECT_EQ(current(), 8);
    press(Qt::Key_Right);  // the last stays
    EXPECT_EQ(current(), 8);
    press(Qt::Key_Tab, Qt::ControlModifier);  // goes round
    EXPECT_EQ(current(), 0);
    press(Qt::Key_PageUp, Qt::ControlModifier);
    EXPECT_EQ(current(), 8);
    press(Qt::Key_Home);
    EXPECT_EQ(current(), 0);
    EXPECT_TRUE(tabs[0]->hasFocus());
    tabs[2]->click();
    EXPECT_EQ(current(), 2);
    tabs[2]->click();  // the shown tab stays pressed
    EXPECT_TRUE(tabs[2]->isChecked());
    testAccess(main).showProgramTab(ProgramId::Quenta);
    EXPECT_TRUE(tabs[7]->isChecked());

    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(testAccess(main).tabRows());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::PageTabList);
    ASSERT_EQ(list->childCount(), 9);
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* tab = list->child(i);
        EXPECT_EQ(tab->role(), QAccessible::PageTab);
        EXPECT_EQ(tab->text(QAccessible::Name), tabs[i]->text());
        EXPECT_EQ(tab->state().selected, i == 7) << i;
    }
    list->child(1)->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(current(), 1);
}

// The Tab key goes from the tool bar to the current tab and on to the
// history box, and round again.
TEST_F(MainWindowLayout, TheTabKeyReachesTheToolBarTheCurrentTabAndTheHistory) {
    MainWindow& main = start();
    main.show();
    main.activateWindow();
    QCoreApplication::processEvents();
    testAccess(main).toolButtons().last()->setFocus();
    QStringList visited;
    for (int step = 0; step < 4; ++step) {
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QApplication::sendEvent(QApplication::focusWidget(), &tab);
        QWidget* focus = QApplication::focusWidget();
        visited << (focus == main.historyBox ? QString("history")
                    : qobject_cast<TabButton*>(focus)
                        ? "tab " + static_cast<TabButton*>(focus)->text()
                    : qobject_cast<QToolButton*>(focus)
                        ? "tool " + focus->toolTip()
                        : QString(focus ? focus->metaObject()->className() : "none"));
    }
    EXPECT_EQ(visited, QStringList({"tab Kestrune", "history",
                                    "tool Add Folder Shell Extension for Import into Orbisk",
                                    "tool Add Folder Shell Extension for Compare with Orbisk"}));
}

TEST_F(MainWindowLayout, MenusHaveEveryCaptionShortcutAndSeparatorInOrder) {
    MainWindow& main = start();
    QStringList top;
    for (QAction* action : main.mainMenu->actions()) top << action->text();
    EXPECT_EQ(top, QStringList({"&File", "S&hortcuts", "&Registry", "&Shell", "&Help"}));

    EXPECT_EQ(describe(topMenu(main, "&File")),
              QStringList({"Change Sonavel Path...|F8", "Check Shell &Entries...|F7", "-",
                           "&Version Checker...|F2", "-", "&Close|Ctrl+X"}));
    QMenu* shortcuts = topMenu(main, "S&hortcuts");
    EXPECT_EQ(describe(shortcuts), QStringList({"Put on my Desktop>", "Put in Quick Launch>", "-",
                                                "&Make Program Group...|F9"}));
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
    EXPECT_EQ(main.shellMenu->menu(), shell);
    EXPECT_EQ(main.shortcutsMenu->menu(), shortcuts);
}

TEST_F(MainWindowLayout, ToolBarHasTwelveFlatButtonsWithHintsAndSeparators) {
    MainWindow& main = start();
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
        "Check the shell entries Kestrune made and mend those that went stale",
        "Close Kestrune",
    };
    const QList<QToolButton*> buttons = testAccess(main).toolButtons();
    ASSERT_EQ(buttons.size(), hints.size());
    for (int i = 0; i < buttons.size(); ++i) {
        EXPECT_EQ(buttons[i]->toolTip(), hints[i]);
        EXPECT_EQ(buttons[i]->accessibleDescription(), hints[i]);
        EXPECT_TRUE(buttons[i]->autoRaise());
        EXPECT_EQ(buttons[i]->size(), QSize(23, 22));
        EXPECT_FALSE(buttons[i]->icon().isNull());
    }
    // The pictures are the program's own, drawn for 16 pixels, one per command.
    QSet<QByteArray> pictures;
    for (QToolButton* button : buttons) {
        const QIcon icon = button->icon();
        EXPECT_TRUE(icon.name().isEmpty()) << "a theme icon on " << button->toolTip().toStdString();
        EXPECT_TRUE(icon.availableSizes().contains(QSize(16, 16)));
        const QImage picture = icon.pixmap(16, 16).toImage();
        pictures.insert(
            QByteArray(reinterpret_cast<const char*>(picture.constBits()), picture.sizeInBytes()));
    }
    EXPECT_EQ(pictures.size(), buttons.size());
    // Separators after buttons 3, 6, 8 and 11.
    auto* bar = qobject_cast<QToolBar*>(buttons.front()->parentWidget());
    QStringList shape;
    for (QAction* action : bar->actions()) shape << (action->isSeparator() ? "-" : "b");
    EXPECT_EQ(shape.join(""), "bbb-bbb-bb-bbb-b");
}

// The program's own pictures drawn for one size: those named NAME.png
// (16 px), or NAME@1.5x.png / NAME@2x.png, as a pixmap holds them.
static QSet<QByteArray> ownGlyphsDrawnFor(const QString& scaleSuffix) {
    QSet<QByteArray> pictures;
    const QDir glyphs(QStringLiteral(":/glyphs"));
    for (const QString& file : glyphs.entryList({QStringLiteral("*.png")}, QDir::Files)) {
        const QString scale = file.contains('@') ? file.mid(file.indexOf('@')).chopped(4) : "";
        if (scale != scaleSuffix) continue;
        QImage picture = QPixmap::fromImage(QImage(glyphs.filePath(file))).toImage();
        picture.setDevicePixelRatio(1);
        pictures.insert(
            QByteArray(reinterpret_cast<const char*>(picture.constBits()), picture.sizeInBytes()));
    }
    return pictures;
}

// A display scaled to 150% or 200% gets, for each button, the picture drawn
// for that many pixels, as it is, not an enlarged 16-pixel one; at 100% the
// 16-pixel one.
TEST_F(MainWindowLayout, ToolBarPicturesAreDrawnForEachDisplayScale) {
    MainWindow& main = start();
    const QList<QToolButton*> buttons = testAccess(main).toolButtons();
    const struct {
        qreal ratio;
        const char* suffix;
        int pixels;
    } scales[] = {{1.0, "", 16}, {1.5, "@1.5x", 24}, {2.0, "@2x", 32}};
    for (const auto& scale : scales) {
        const QSet<QByteArray> drawn = ownGlyphsDrawnFor(QString::fromLatin1(scale.suffix));
        ASSERT_GE(drawn.size(), buttons.size()) << scale.suffix;
        QSet<QByteArray> shown;
        for (QToolButton* button : buttons) {
            QImage picture = button->icon()
                                 .pixmap(button->iconSize(), scale.ratio)
                                 .toImage()
                                 .convertToFormat(QImage::Format_ARGB32_Premultiplied);
            EXPECT_EQ(picture.size(), QSize(scale.pixels, scale.pixels))
                << button->toolTip().toStdString() << " at " << scale.ratio;
            picture.setDevicePixelRatio(1);
            const QByteArray bytes(reinterpret_cast<const char*>(picture.constBits()),
                                   picture.sizeInBytes());
            EXPECT_TRUE(drawn.contains(bytes))
                << button->toolTip().toStdString() << " at " << scale.ratio;
            shown.insert(bytes);
        }
        EXPECT_EQ(shown.size(), buttons.size()) << scale.suffix;
    }
}

// The window's icon is the program's picture in the sizes a title bar, a
// task bar and a window switcher draw, so a small title-bar icon is sharp;
// the large ones come from the installed icon files, and are not copied to
// the window system at every start.
TEST_F(MainWindowLayout, WindowIconHasTheProgramsPictureFrom16To64Pixels) {
    MainWindow& main = start();
    QList<int> sizes;
    for (const QSize& size : main.windowIcon().availableSizes()) sizes << size.width();
    std::sort(sizes.begin(), sizes.end());
    EXPECT_EQ(sizes, QList<int>({16, 24, 32, 48, 64}));
    QImage small = main.windowIcon().pixmap(16, 16).toImage();
    QImage drawn = QPixmap::fromImage(QImage(":/kestrune@16px.png")).toImage();
    EXPECT_EQ(small.convertToFormat(drawn.format()), drawn);
}

// Every part of the tool bar a reader reaches has a name: the buttons by
// their hints, Qt's button for the buttons that do not fit by its purpose.
TEST_F(MainWindowLayout, EveryPartOfTheToolBarIsNamedForScreenReaders) {
    MainWindow& main = start();
    auto* bar = qobject_cast<QToolBar*>(testAccess(main).toolButtons().front()->parentWidget());
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(bar);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->text(QAccessible::Name), "Commands");
    int named = 0;
    for (int i = 0; i < face->childCount(); ++i) {
        QAccessibleInterface* part = face->child(i);
        ASSERT_NE(part, nullptr);
        if (part->role() == QAccessible::Separator ||
            QLatin1String(part->object()->metaObject()->className()) == "QToolBarSeparator")
            continue;
        EXPECT_FALSE(part->text(QAccessible::Name).isEmpty())
            << "role " << part->role() << " of " << part->object()->metaObject()->className();
        ++named;
    }
    EXPECT_EQ(named, 13);  // twelve commands and the button for those that do not fit
}

// The history box reads as "Command history", whatever line it shows; the
// line is its value and text, and its lines the list below it.
TEST_F(MainWindowLayout, TheHistoryBoxIsReadByItsNameWithTheShownLine) {
    MainWindow& main = start();
    main.addHistoryLine("Shell-extension for Lumeric added.");
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(main.historyBox);
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->role(), QAccessible::ComboBox);
    EXPECT_EQ(face->text(QAccessible::Name), "Command history");
    EXPECT_EQ(face->text(QAccessible::Value), "Shell-extension for Lumeric added.");
    QAccessibleTextInterface* text = face->textInterface();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text(0, text->characterCount()), "Shell-extension for Lumeric added.");
    EXPECT_TRUE(face->state().collapsed);
    ASSERT_EQ(face->childCount(), 1);
    QAccessibleInterface* list = face->child(0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(face->indexOfChild(list), 0);
    EXPECT_EQ(list->object(), main.historyBox->view());
    EXPECT_EQ(main.historyBox->count(), 12);

    main.historyBox->setCurrentIndex(1);
    EXPECT_EQ(face->text(QAccessible::Name), "Command history");
    EXPECT_TRUE(face->text(QAccessible::Value).startsWith("Reading environment variable"));
}

TEST_F(MainWindowLayout, ToolBarButtonsStayEnabledWhenTheGateClosesTheMenus) {
    MainWindow& main = start();
    setNotFound(ProgramId::Lumeric);
    main.updateShellMenus();
    EXPECT_FALSE(main.shellMenu->isEnabled());
    EXPECT_FALSE(main.shortcutsMenu->isEnabled());
    for (QToolButton* button : testAccess(main).toolButtons()) EXPECT_TRUE(button->isEnabled());
}

TEST_F(MainWindowLayout, EveryToolBarButtonShowsTheActionOfItsMenuItem) {
    MainWindow& main = start();
    QList<QAction*> menuItems;
    QList<QAction*> pending = main.mainMenu->actions();
    while (!pending.isEmpty()) {
        QAction* action = pending.takeFirst();
        if (action->menu())
            pending << action->menu()->actions();
        else
            menuItems << action;
    }
    for (QToolButton* button : testAccess(main).toolButtons()) {
        ASSERT_NE(button->defaultAction(), nullptr) << button->toolTip().toStdString();
        EXPECT_TRUE(menuItems.contains(button->defaultAction())) << button->toolTip().toStdString();
        EXPECT_FALSE(button->defaultAction()->isIconVisibleInMenu());
    }
}

// The shortcut belongs to the menu item: a disabled menu silences it, while
// the tool-bar button of the same command still runs it.
TEST_F(MainWindowLayout, ClosedMenuSilencesTheShortcutButNotTheToolBarButton) {
    MainWindow& main = start();
    QAction* remove = main.commandAction(MainWindow::Command::RemoveDbAssociation);
    const auto pressShortcut = [remove] {
        QShortcutEvent press(remove->shortcut(), 0);
        QCoreApplication::sendEvent(remove, &press);
    };
    const auto nothingToRemove = [this] { return env.dialogs().texts("message").size(); };

    setNotFound(ProgramId::Lumeric);
    main.updateShellMenus();
    env.dialogs().shown.clear();
    pressShortcut();
    EXPECT_EQ(nothingToRemove(), 0);
    testAccess(main).toolButtons()[7]->click();
    EXPECT_EQ(nothingToRemove(), 1);

    setFound(ProgramId::Lumeric, suite.toStdString());
    main.updateShellMenus();
    pressShortcut();
    EXPECT_EQ(nothingToRemove(), 2);
}

TEST_F(MainWindowLayout, ShellMenuGateForEveryCombination) {
    MainWindow& main = start();
    using Phase = ProgramState::Phase;
    struct Case {
        Phase orbisk;
        Phase lumeric;
        bool enabled;
    } cases[] = {
        {Phase::Found, Phase::Found, true},         {Phase::NotFound, Phase::Found, false},
        {Phase::Found, Phase::NotFound, false},     {Phase::NotFound, Phase::NotFound, false},
        {Phase::Searching, Phase::Searching, true},  // not finished counts as present
        {Phase::Searching, Phase::NotFound, false},
    };
    for (const Case& c : cases) {
        testAccess(main).setProgramState(ProgramId::Orbisk, {c.orbisk, "/suite/", {}});
        testAccess(main).setProgramState(ProgramId::Lumeric, {c.lumeric, "/suite/", {}});
        setNotFound(ProgramId::Quenta);
        main.updateShellMenus();
        const int row = static_cast<int>(&c - cases);
        EXPECT_EQ(main.shellMenu->isEnabled(), c.enabled) << row;
        EXPECT_EQ(main.shortcutsMenu->isEnabled(), c.enabled) << row;
    }
}

TEST_F(MainWindowLayout, EveryProgramTabStartsWaitingAndOnlyOrbiskHasTheDatabaseRow) {
    MainWindow& main = start();
    for (ProgramId id : SuiteCatalogue::tabOrder()) {
        if (id == ProgramId::Kestrune) continue;
        VersionPanel* panel = testAccess(main).versionPanel(id);
        EXPECT_EQ(testAccess(main).programLocation(id), "Preparing search...");
        EXPECT_EQ(panel->valueLabel(VersionPanel::Value::LastUsedDb) != nullptr,
                  id == ProgramId::Orbisk);
    }
}

TEST_F(MainWindowLayout, ActivationMakesTheKestruneTabCurrent) {
    MainWindow& main = start();
    main.show();
    main.programTabs->setCurrentIndex(0);
    // Back from another window of the program.
    QDialog about(&main);
    about.show();
    about.activateWindow();
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    about.hide();
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&main, &activate);
    EXPECT_EQ(main.programTabs->tabText(main.programTabs->currentIndex()), "Kestrune");
}

namespace {

// What a screen reader reads on a page: each value by its name, with its
// text, unless it is hidden.
QMap<QString, QString> readAloud(QWidget* page) {
    QMap<QString, QString> read;
    QList<QAccessibleInterface*> pending{QAccessible::queryAccessibleInterface(page)};
    while (!pending.isEmpty()) {
        QAccessibleInterface* face = pending.takeFirst();
        if (!face || face->state().invisible) continue;
        if (qobject_cast<ValueLabel*>(face->object()) && face->textInterface())
            read.insert(face->text(QAccessible::Name), face->text(QAccessible::Value));
        for (int i = 0; i < face->childCount(); ++i) pending << face->child(i);
    }
    return read;
}

}  // namespace

// The first frame needs the Kestrune tab alone; a tab made when it is first
// shown is whole when a screen reader reads it, hidden rows staying hidden.
TEST_F(MainWindowLayout, TabsMadeWhenFirstShownAreReadWhole) {
    const QString player =
        env.tree().file("suite/orbisk.exe", readFixture("pe/all-fields/orbisk.exe"));
    // MP3 files play with a program that is not Winamp.
    const auto classes = [this](const std::string& key, const std::string& value) {
        setStoreString(env.registry(), platform::RootKey::LocalMachine, "Software\\Classes\\" + key,
                       "", value);
    };
    classes(".MP3", "test.mp3");
    classes("test.mp3", "MP3 file");
    classes("test.mp3\\shell\\Play\\Command", "\"" + player.toStdString() + "\" \"%1\"");
    MainWindow& main = start();
    ASSERT_TRUE(waitForSearches());
    main.show();
    QCoreApplication::processEvents();
    const auto made = [&main](int tab) {
        return qobject_cast<LazyPanel*>(main.programTabs->widget(tab))->isBuilt();
    };
    EXPECT_TRUE(made(5));  // Kestrune
    EXPECT_FALSE(made(0));
    EXPECT_FALSE(made(8));

    const QList<TabButton*> tabs = testAccess(main).tabRows()->tabs();
    tabs[0]->click();
    ASSERT_TRUE(made(0));
    const QMap<QString, QString> orbisk = readAloud(main.programTabs->widget(0));
    EXPECT_EQ(orbisk.size(), 16);
    EXPECT_EQ(orbisk.value("Location:"), suite);
    EXPECT_FALSE(orbisk.value("File version:").isEmpty());
    EXPECT_EQ(orbisk.value("File version:"), testAccess(main).fileVersionText(ProgramId::Orbisk));
    EXPECT_FALSE(testAccess(main).versionPanel(ProgramId::Orbisk)->image()->pixmap().isNull());

    tabs[8]->click();  // General: no Winamp, so its rows stay hidden
    ASSERT_TRUE(made(8));
    const QMap<QString, QString> general = readAloud(main.programTabs->widget(8));
    EXPECT_EQ(general.size(), 7);
    EXPECT_EQ(general.value("MP3 player on your computer:"), player);
    EXPECT_EQ(general.value("MP3-FileType description:"), "MP3 file");
    EXPECT_FALSE(general.contains("Skinfolder:"));
    EXPECT_FALSE(testAccess(main).playerPanel()->image()->pixmap().isNull());
}

namespace {

// Everything a screen reader meets on a page, in its order: role, name,
// value and whether it is shown; and the page's pictures.
QStringList readPage(QWidget* page) {
    QStringList read;
    const std::function<void(QAccessibleInterface*)> visit = [&](QAccessibleInterface* face) {
        if (!face) return;
        read << QString("%1|%2|%3|%4")
                    .arg(face->role())
                    .arg(face->text(QAccessible::Name), face->text(QAccessible::Value),
                         face->state().invisible ? "hidden" : "shown");
        for (int i = 0; i < face->childCount(); ++i) visit(face->child(i));
    };
    visit(QAccessible::queryAccessibleInterface(page));
    for (QLabel* label : page->findChildren<QLabel*>()) {
        const QImage picture = label->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
        if (!picture.isNull())
            read << label->accessibleName() + "|picture|" +
                        QString::number(qHashBits(picture.constBits(), picture.sizeInBytes()));
    }
    return read;
}

}  // namespace

// Every tab made when first shown reads, value for value, as it did when all
// tabs were made with the window, before their values came: the Winamp rows
// of the General tab included.
TEST_F(MainWindowLayout, TabsMadeLateReadAsTabsMadeWithTheWindow) {
    laySampleSuite(env.tree(), "suite");
    // Read once now, so that the reads of both windows leave the access time
    // as it is.
    QFile player(env.tree().file("Winamp/winamp.exe", readFixture("pe/winamp/winamp.exe")));
    ASSERT_TRUE(player.open(QIODevice::ReadOnly));
    player.readAll();
    env.tree().file("Winamp/winamp.ini", "[Winamp]\r\nSkin=Bento.wsz\r\ncwd=D:\\Music\\\r\n");
    const auto store = [this](const std::string& key, const std::string& name,
                              const std::string& value) {
        setStoreString(env.registry(), platform::RootKey::LocalMachine, key, name, value);
    };
    store("Software\\Classes\\.MP3", "", "Winamp.File");
    store("Software\\Classes\\Winamp.File", "", "Winamp media file");
    store("Software\\Classes\\Winamp.File\\shell\\Play\\Command", "",
          "\"" + env.tree().absolute("Winamp/winamp.exe").toStdString() + "\" \"%1\"");
    store("SOFTWARE\\Nalvor\\ORBISK", "LastDataBasePath", "/music/data/");
    store("SOFTWARE\\Nalvor\\ORBISK", "LastDataBase", "music.db");

    // Made with the window, as all tabs once were.
    start();
    for (const SuiteProgram& program : SuiteCatalogue::programs())
        testAccess(*main).versionPanel(program.id);
    testAccess(*main).playerPanel();
    ASSERT_TRUE(waitForSearches());
    const std::unique_ptr<MainWindow> early = std::move(main);
    // Made when first shown.
    MainWindow& late = start();
    ASSERT_TRUE(waitForSearches());

    early->show();
    late.show();
    QCoreApplication::processEvents();  // activation brings the Kestrune tab
    const auto readTab = [](MainWindow& window, int tab) {
        testAccess(window).tabRows()->tabs().at(tab)->click();
        QCoreApplication::processEvents();
        return readPage(window.programTabs->widget(tab)).join('\n').toStdString();
    };
    for (int tab = 0; tab < late.programTabs->count(); ++tab) {
        SCOPED_TRACE(late.programTabs->tabText(tab).toStdString());
        const bool madeAtStart = qobject_cast<LazyPanel*>(late.programTabs->widget(tab))->isBuilt();
        EXPECT_EQ(madeAtStart, late.programTabs->tabText(tab) == "Kestrune");
        const std::string read = readTab(late, tab);
        EXPECT_EQ(read, readTab(*early, tab));
        EXPECT_NE(read.find("|picture|"), std::string::npos);
    }
    // The Winamp rows and the database row are there to be read.
    EXPECT_NE(readTab(late, 8).find("|Last used skin:|Bento.wsz|shown"), std::string::npos);
    EXPECT_TRUE(QString::fromStdString(readTab(late, 0))
                    .contains(QRegularExpression(R"(\|Last used db\.:\|\S*music\.db\|shown)")));
}
