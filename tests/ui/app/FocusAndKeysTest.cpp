#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <QToolButton>

#include "support/ui/ContextMenu.h"
#include "support/ui/MainWindowFixture.h"
#include "ui/about/AboutWindow.h"
#include "ui/app/CaptionBar.h"
#include "ui/app/TabRows.h"
#include "ui/inventory/VersionPanel.h"
#include "ui/update/VersionCheckerWindow.h"

using namespace kestrune;
using namespace kestrune::test;

namespace {

void settle() {
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
}

// Turns the event loop until `done` holds; paints wait for the window's
// next frame.
bool pumpUntil(const std::function<bool()>& done) {
    QDeadlineTimer limit(5000);
    while (!done() && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return done();
}

// Gives `window` the focus the way a window manager does.
void activate(QWidget* window) {
    window->activateWindow();
    settle();
}

QString currentTab(const MainWindow& main) {
    return main.programTabs->tabText(main.programTabs->currentIndex());
}

class FocusAndKeys : public MainWindowTest {
  protected:
    // A shown, active main window with Orbisk and Lumeric found.
    MainWindow& startShown() {
        suite = env.tree().mkdir("suite") + QDir::separator();
        env.tree().file("suite/orbisk.exe", readFixture("pe/all-fields/orbisk.exe"));
        env.tree().file("suite/lumeric.exe", readFixture("pe/all-fields/orbisk.exe"));
        MainWindow& window = start();
        EXPECT_TRUE(waitForSearches());
        window.show();
        activate(&window);
        EXPECT_EQ(QApplication::activeWindow(), &window);
        return window;
    }
};

struct ReturnCase {
    const char* name;
    std::function<std::unique_ptr<QWidget>(MainWindow&, Services&)> other;
    bool kestruneTab;
};

// The Kestrune tab comes back when the main window regains the focus from
// another window of the program, not from a window of another application.
TEST_F(FocusAndKeys, TheKestruneTabReturnsOnlyFromAnotherWindowOfTheProgram) {
    const ReturnCase cases[] = {
        {"About",
         [](MainWindow& main, Services& services) {
             return std::make_unique<AboutWindow>(services, main.dialogs(), &main);
         },
         true},
        {"MessageBox",
         [](MainWindow& main, Services&) {
             return std::make_unique<QMessageBox>(QMessageBox::NoIcon, "Kestrune", "text",
                                                  QMessageBox::Ok, &main);
         },
         true},
        {"AnotherApplicationsWindow",
         [](MainWindow&, Services&) {
             auto window = std::make_unique<QWidget>();
             window->setWindowTitle("File manager");
             window->resize(200, 100);
             return window;
         },
         false},
    };
    MainWindow& main = startShown();
    EXPECT_EQ(currentTab(main), "Kestrune");  // the first activation
    for (const ReturnCase& c : cases) {
        SCOPED_TRACE(c.name);
        main.programTabs->setCurrentIndex(0);
        std::unique_ptr<QWidget> other = c.other(main, env.services());
        other->show();
        activate(other.get());
        ASSERT_EQ(QApplication::activeWindow(), other.get());
        other->hide();
        activate(&main);
        ASSERT_EQ(QApplication::activeWindow(), &main);
        EXPECT_EQ(currentTab(main), c.kestruneTab ? "Kestrune" : "Orbisk");
    }
}

TEST_F(FocusAndKeys, TheCaptionBarIsRepaintedWhenActivationChanges) {
    MainWindow& main = startShown();
    auto* bar = main.findChild<CaptionBar*>();
    ASSERT_NE(bar, nullptr);
    struct Painted : QObject {
        QList<bool> active;
        bool eventFilter(QObject* watched, QEvent* event) override {
            if (event->type() == QEvent::Paint)
                active << static_cast<QWidget*>(watched)->isActiveWindow();
            return false;
        }
    } painted;
    bar->installEventFilter(&painted);

    QWidget other;
    other.resize(100, 100);
    other.show();
    activate(&other);
    ASSERT_TRUE(pumpUntil([&] { return !painted.active.isEmpty(); }));
    EXPECT_FALSE(painted.active.last());
    painted.active.clear();
    activate(&main);
    ASSERT_TRUE(pumpUntil([&] { return !painted.active.isEmpty(); }));
    EXPECT_TRUE(painted.active.last());
}

// The keyboard starts where no key changes anything: on the current tab,
// whose Space shows the tab it shows; a stray Space adds no folder verb.
TEST_F(FocusAndKeys, TheFocusStartsOnTheCurrentTabWhereSpaceChangesNothing) {
    MainWindow& main = startShown();
    const QStringList before = historyLines();
    const std::size_t shown = env.dialogs().shown.size();
    auto* tab = qobject_cast<TabButton*>(QApplication::focusWidget());
    ASSERT_NE(tab, nullptr) << (QApplication::focusWidget()
                                    ? QApplication::focusWidget()->metaObject()->className()
                                    : "no focus");
    EXPECT_EQ(tab->text(), "Kestrune");
    for (const int key : {Qt::Key_Space, Qt::Key_Return, Qt::Key_Enter}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, " ");
        QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, " ");
        QApplication::sendEvent(tab, &press);
        QApplication::sendEvent(tab, &release);
        settle();
    }
    EXPECT_EQ(historyLines(), before);
    EXPECT_EQ(env.dialogs().shown.size(), shown);
    EXPECT_EQ(currentTab(main), "Kestrune");
}

// Every object that assistive technology reaches below `face`, whose state
// says it has the keyboard focus.
void collectFocused(QAccessibleInterface* face, QList<QAccessibleInterface*>& focused, int depth) {
    if (!face || depth > 40) return;
    if (face->state().focused) focused << face;
    for (int i = 0; i < face->childCount(); ++i) collectFocused(face->child(i), focused, depth + 1);
}

QString describe(QAccessibleInterface* face) {
    QString what = face->object() ? face->object()->metaObject()->className() : QString("cell");
    return what + " '" + face->text(QAccessible::Name) + "'";
}

// Only the object with the keyboard focus says it has it: not a tab of the
// hidden tab bar, not a cell of the Version Checker made and closed before,
// not a line of the closed history list.
TEST_F(FocusAndKeys, OnlyTheObjectWithTheKeyboardFocusIsFocusedForScreenReaders) {
    MainWindow& main = startShown();
    VersionCheckerWindow closed(env.services(), env.dialogs(), main, &main);
    closed.show();
    closed.hide();  // before its download begins
    activate(&main);
    struct Step {
        const char* name;
        std::function<QWidget*()> focus;
    } steps[] = {
        {"the start", [] { return QApplication::focusWidget(); }},
        {"the history",
         [&main] {
             main.historyBox->setFocus(Qt::TabFocusReason);
             return main.historyBox;
         }},
        {"a tool-bar button",
         [&main] {
             QToolButton* button = testAccess(main).toolButtons().front();
             button->setFocus(Qt::TabFocusReason);
             return button;
         }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        QWidget* expected = step.focus();
        settle();
        ASSERT_EQ(QApplication::focusWidget(), expected);
        QList<QAccessibleInterface*> focused;
        collectFocused(QAccessible::queryAccessibleInterface(qApp), focused, 0);
        QStringList names;
        for (QAccessibleInterface* face : focused) names << describe(face);
        ASSERT_EQ(focused.size(), 1) << names.join(", ").toStdString();
        EXPECT_EQ(focused.front()->object(), expected) << names.join(", ").toStdString();
    }
}

struct FieldKeyCase {
    const char* name;
    std::function<QWidget*(MainWindow&)> focus;
    QKeyCombination key;
    QString historyLine;  // what the window's command adds; empty: none runs
    bool copies;
};

// Where the history line has the focus, its standard keys come first: Ctrl+C
// copies the line it shows and Ctrl+A selects it, instead of adding the
// Compare verb or associating .DB files. Elsewhere the menu's keys stay.
TEST_F(FocusAndKeys, TheHistoryLineTakesItsStandardKeysBeforeTheMenus) {
    const auto history = [](MainWindow& main) -> QWidget* { return main.historyBox; };
    const auto currentTab = [](MainWindow& main) -> QWidget* {
        return testAccess(main).tabRows()->tabs().value(main.programTabs->currentIndex());
    };
    const FieldKeyCase cases[] = {
        {"Ctrl+C in the history", history, Qt::CTRL | Qt::Key_C, {}, true},
        {"Ctrl+A in the history", history, Qt::CTRL | Qt::Key_A, {}, false},
        {"Ctrl+C on a tab", currentTab, Qt::CTRL | Qt::Key_C,
         "Shell-extension for ORBISK-Compare added.", false},
    };
    MainWindow& main = startShown();
    for (const FieldKeyCase& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* field = c.focus(main);
        field->setFocus(Qt::TabFocusReason);
        settle();
        ASSERT_EQ(QApplication::focusWidget(), field);
        const QString shown = main.historyBox->currentText();
        const int lines = main.historyBox->count();
        QApplication::clipboard()->setText("before");
        env.dialogs().yesNoAnswers = {true};
        QKeyEvent press(QEvent::KeyPress, c.key.key(), c.key.keyboardModifiers());
        QApplication::sendEvent(field, &press);
        settle();
        const QStringList added = historyLines().mid(lines);
        EXPECT_EQ(added.value(0), c.historyLine);
        EXPECT_EQ(QApplication::clipboard()->text(), c.copies ? shown : QString("before"));
        env.dialogs().yesNoAnswers.clear();
    }
}

// Values cannot be selected, so Ctrl+C is never taken from its command.
TEST_F(FocusAndKeys, CtrlCRunsItsCommandAndValuesCopyThroughTheirMenu) {
    MainWindow& main = startShown();
    testAccess(main).showProgramTab(ProgramId::Orbisk);
    QLabel* location =
        testAccess(main).versionPanel(ProgramId::Orbisk)->valueLabel(VersionPanel::Value::Location);
    EXPECT_EQ(location->textInteractionFlags(), Qt::NoTextInteraction);
    EXPECT_EQ(location->focusPolicy(), Qt::NoFocus);

    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &main;
    QKeyEvent press(QEvent::KeyPress, Qt::Key_C, Qt::ControlModifier, "c");
    QApplication::sendEvent(target, &press);
    settle();
    EXPECT_TRUE(historyLines().contains("Shell-extension for ORBISK-Compare added."));
    EXPECT_FALSE(location->hasSelectedText());

    QApplication::clipboard()->clear();
    EXPECT_EQ(contextMenu(location, "Copy"), QStringList{"Copy"});
    EXPECT_EQ(QApplication::clipboard()->text(), suite);
    EXPECT_EQ(contextMenu(main.historyBox, "Copy"), QStringList{"Copy"});
    EXPECT_EQ(QApplication::clipboard()->text(), historyLines().last());
}

}  // namespace
