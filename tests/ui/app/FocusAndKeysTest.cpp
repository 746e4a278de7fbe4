#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDeadlineTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>

#include "support/ui/ContextMenu.h"
#include "support/ui/MainWindowFixture.h"
#include "ui/about/AboutWindow.h"
#include "ui/app/CaptionBar.h"
#include "ui/inventory/VersionPanel.h"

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
