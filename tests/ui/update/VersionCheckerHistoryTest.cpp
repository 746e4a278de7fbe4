#include <gtest/gtest.h>

#include <QEventLoop>
#include <QPushButton>
#include <QTimer>

#include "support/TestHttpServer.h"
#include "support/ui/MainWindowFixture.h"
#include "ui/app/KestruneApplication.h"
#include "ui/app/MainWindow.h"
#include "ui/update/VersionCheckerWindow.h"

namespace kestrune::test {

namespace {

class VersionCheckerHistory : public StartedMainWindowTest {
  protected:
    ~VersionCheckerHistory() override { qunsetenv("KESTRUNE_UPDATE_HOST"); }

    // One showing of the checker, to the end of its check.
    static void showAndWait(VersionCheckerWindow& checker) {
        QEventLoop loop;
        QObject::connect(&checker, &VersionCheckerWindow::activationFinished, &loop,
                         &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, [&] {
            ADD_FAILURE() << "the check did not end";
            loop.quit();
        });
        checker.show();
        loop.exec();
        checker.cancelButton->click();
    }
};

// The Version Checker of the main window writes each check's verdict, or
// its failure, as a line of the window's History.
TEST_F(VersionCheckerHistory, EachCheckLeavesItsLine) {
    TestHttpServer server;
    server.respond(ScriptedResponse::ok("[Versions]\r\nORBISK=1.6\r\n"));
    server.respond(ScriptedResponse::status("HTTP/1.0 404 Not Found", "gone"));
    qputenv("KESTRUNE_UPDATE_HOST", server.hostAndPort().toUtf8());
    VersionCheckerWindow* checker = makeVersionChecker(env.services(), env.dialogs(), *main);
    EXPECT_EQ(checker->parent(), main.get());
    const qsizetype before = historyLines().size();

    showAndWait(*checker);
    showAndWait(*checker);

    EXPECT_EQ(historyLines().mid(before),
              QStringList({"Version check: no newer release.",
                           "Version check failed: " + server.hostAndPort() +
                               " answered 404 Not Found instead of sending the version file."}));
}

}  // namespace

}  // namespace kestrune::test
