/*
 * Starts the main window for the link tests and runs commands through its menus. ready() waits for
 * the start-up searches, then drops their dialog records and their history. trigger() walks the
 * menu bar by exact action text.
 */
#include "ui/links/LinkWindowFixture.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace kestrune::test {

MainWindow& LinkWindowTest::ready() {
    MainWindow& window = start();
    EXPECT_TRUE(waitForSearches());
    env.dialogs().shown.clear();
    forgetHistory();
    return window;
}

void LinkWindowTest::trigger(const QStringList& path) {
    QList<QAction*> actions = main->mainMenu->actions();
    for (int level = 0; level < path.size(); ++level) {
        QAction* found = nullptr;
        for (QAction* action : actions)
            if (action->text() == path[level]) found = action;
        // On a missing level the failure names the whole path, and nothing is triggered.
        ASSERT_NE(found, nullptr) << path.join(" > ").toStdString();
        if (level + 1 == path.size()) {
            found->trigger();
            return;
        }
        ASSERT_NE(found->menu(), nullptr) << path[level].toStdString();
        actions = found->menu()->actions();
    }
}

}  // namespace kestrune::test
