/*
 * Drives the main window through start-up against the scripted registry, file tree and dialogs
 * that MainWindowTest supplies, then checks the History lines, the suite folder it settles on, the
 * boxes it shows and what it writes to the store. Each test seeds the registry or tree first and
 * only then calls start, optionally with a MakerKey choice for the suite's key, because start
 * reads everything at once. The last tests check that closing the window stops every search and
 * that secondary windows come from the makers given to setWindowMakers.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QTimer>

#include "platform/SystemInfo.h"
#include "support/StoreAccess.h"
#include "support/ui/MainWindowFixture.h"
#include "ui/about/AboutWindow.h"

using namespace kestrune;
using namespace kestrune::test;
using platform::RootKey;

// Adds nothing to MainWindowTest; it gives these tests one suite name and the fixture's env, suite
// and main members.
class Startup : public MainWindowTest {};

// The box names the way forward: nothing else creates the suite's key here.
const QString kNoConfiguration =
    "No ORBISK configuration found.\nSet the Sonavel folder with File \u203A Change Sonavel "
    "Path (F8).";

TEST_F(Startup, HistoryHoldsTheElevenLinesInOrderAndShowsTheLast) {
    // With the default maker key the expected suite folder is the fixture's own suite member, so
    // that default leaves a Location pointing at it.
    MainWindow& main = start();
    const QStringList lines = historyLines();
    // ASSERT rather than EXPECT: the indexed reads below would run past the end of a shorter list.
    ASSERT_EQ(lines.size(), 11);
    // Without a system file with a version record the line names the running
    // system as it calls itself.
    EXPECT_EQ(lines[0],
              "Detected Windows version: " + QString::fromStdString(platform::systemName()) +
                  ", Quick Launch is enabled");
    // The folder part of this line is the raw stored value, so the fixture's trailing separator
    // must appear here too.
    EXPECT_EQ(lines[1], "Reading environment variable, location Sonavel: " + suite);
    // The remaining nine lines are compared as one block, so the order in which the eight
    // programs' versions are read is part of the check.
    EXPECT_EQ(lines.mid(2), QStringList({
                                "Reading Mirondel info from Windows registry",
                                "Retrieving version information for Kestrune.exe",
                                "Retrieving version information for ORBISK.exe",
                                "Retrieving version information for Mirondel.exe",
                                "Retrieving version information for Sleevit.exe",
                                "Retrieving version information for TALVANO.exe",
                                "Retrieving version information for Vendrix.exe",
                                "Retrieving version information for Quenta.exe",
                                "Retrieving version information for LUMERIC.exe",
                            }));
    // Index 10 is the last of the eleven lines, so the box shows the newest entry.
    EXPECT_EQ(main.historyBox->currentIndex(), 10);
    EXPECT_EQ(main.suiteFolder(), suite.toStdString());
}

TEST_F(Startup, MissingLocationIsCreatedFromTheProgramFolder) {
    // WithoutLocation gives a suite key that lacks its Location value, and the start is expected
    // to fill it in.
    start(MakerKey::WithoutLocation);
    const QString folder = QString::fromStdString(env.services().paths().executableFolder());
    // The folder must end in a separator because the stored value and the History line are
    // compared character for character with it.
    EXPECT_TRUE(folder.endsWith(QDir::separator()));
    // Reading it back from the store shows the start wrote the folder, not just used it for this
    // run.
    EXPECT_EQ(storeString(env.registry(), RootKey::LocalMachine, "Software\\Nalvor", "Location"),
              folder.toStdString());
    EXPECT_EQ(historyLines().value(1), "Reading environment variable, location Sonavel: " + folder);
    EXPECT_EQ(main->suiteFolder(), folder.toStdString());
}

TEST_F(Startup, AbsentMakerKeyIsReportedBeforeTheWindowIsShown) {
    // Starts true so that, if no box is ever shown, the hook never runs and the check below fails.
    bool windowShownAtMessage = true;
    // Runs while the box is up and scans every top-level widget for a visible MainWindow, so the
    // flag records whether the window was already on screen when the message appeared.
    env.dialogs().onShown = [&](const ScriptedDialogs::Shown&) {
        windowShownAtMessage = false;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<MainWindow*>(widget) && widget->isVisible())
                windowShownAtMessage = true;
    };
    start(MakerKey::Absent);
    EXPECT_EQ(env.dialogs().texts("message"), QStringList{kNoConfiguration});
    EXPECT_FALSE(windowShownAtMessage);
    EXPECT_EQ(historyLines().value(1), "Reading environment variable, location Sonavel: ");
    EXPECT_TRUE(main->suiteFolder().empty());
    EXPECT_EQ(historyLines().size(), 11);
    // Nothing was written for an absent key.
    EXPECT_FALSE(env.registry().keyExists(RootKey::LocalMachine, "Software\\Nalvor"));
}

// A standard user may read the suite's key but not change it: the start
// reads it all the same, without a word.
TEST_F(Startup, AKeyTheUserMayOnlyReadIsReadWithoutAMessage) {
    const std::string folder = nativeText("/x/");
    // The Location is seeded before the store is made read-only; the other order would keep the
    // seed itself from being written.
    setStoreString(env.registry(), RootKey::LocalMachine, "Software\\Nalvor", "Location", folder);
    ASSERT_TRUE(makeStoreReadOnly(env.registry(), RootKey::LocalMachine));
    // Absent means the fixture creates no key of its own, so the only Location the start can find
    // is the one seeded above.
    start(MakerKey::Absent);
    // Neither the missing-configuration box nor an access-denied box may appear.
    EXPECT_TRUE(env.dialogs().texts("message").isEmpty());
    EXPECT_TRUE(env.dialogs().texts("denied").isEmpty());
    EXPECT_EQ(main->suiteFolder(), folder);
    EXPECT_EQ(historyLines().value(1),
              "Reading environment variable, location Sonavel: " + QString::fromStdString(folder));
    EXPECT_EQ(historyLines().size(), 11);
}

// A missing Location that the user may not store is the program's folder
// for this run, and History says so; nothing asks at the start.
TEST_F(Startup, AMissingLocationThatCannotBeStoredHoldsForThisRun) {
    // Seeds only a subkey, so Software\Nalvor exists but holds no Location.
    setStoreString(env.registry(), RootKey::LocalMachine, "Software\\Nalvor\\ORBISK",
                   "LastDataBase", "music.db");
    ASSERT_TRUE(makeStoreReadOnly(env.registry(), RootKey::LocalMachine));
    start(MakerKey::Absent);
    const QString folder = QString::fromStdString(env.services().paths().executableFolder());
    EXPECT_TRUE(env.dialogs().texts("message").isEmpty());
    EXPECT_TRUE(env.dialogs().texts("denied").isEmpty());
    EXPECT_EQ(main->suiteFolder(), folder.toStdString());
    const QStringList lines = historyLines();
    // The usual eleven lines plus one explaining the fallback, placed right after the location
    // line, which pushes the registry line from index 2 to 3.
    ASSERT_EQ(lines.size(), 12);
    EXPECT_EQ(lines[1], "Reading environment variable, location Sonavel: " + folder);
    EXPECT_EQ(lines[2], "The Sonavel location " + folder +
                            " is used until Kestrune ends: it could not be stored in "
                            "HKEY_LOCAL_MACHINE\\Software\\Nalvor, which needs administrator "
                            "rights.");
    EXPECT_EQ(lines[3], "Reading Mirondel info from Windows registry");
    // The Location is still absent: the fallback folder was used without being stored.
    EXPECT_FALSE(env.registry().value(RootKey::LocalMachine, "Software\\Nalvor", "Location"));
}

TEST_F(Startup, KestruneTabShowsTheProgramFolder) {
    MainWindow& main = start();
    // The tab shows the executable folder itself, taken from the paths service rather than from
    // the store.
    EXPECT_EQ(testAccess(main).programLocation(ProgramId::Kestrune),
              QString::fromStdString(env.services().paths().executableFolder()));
}

TEST_F(Startup, CloseCancelsEverySearchAndNothingArrivesAfterwards) {
    // An orbisk.exe gives one search something to find, and 200 nested folders keep the searches
    // busy long enough to still be running at close.
    env.tree().file("suite/orbisk.exe", "x");
    for (int i = 0; i < 200; ++i) env.tree().mkdir(QString("suite/d%1/e").arg(i));
    MainWindow& main = start();
    // Showing and closing before the event loop runs means the searches started at start-up are
    // still in flight when close is called.
    main.show();
    main.close();
    // Each program in the start order is checked, so a single search left running fails the test.
    for (ProgramId id : SuiteCatalogue::searchStartOrder())
        EXPECT_FALSE(testAccess(main).search(id).running());
    // The location is taken right after close; 50 passes of the event loop then deliver anything
    // still queued, and an unchanged text shows no result was applied after close.
    const QString before = testAccess(main).programLocation(ProgramId::Orbisk);
    for (int i = 0; i < 50; ++i) QCoreApplication::processEvents();
    EXPECT_EQ(testAccess(main).programLocation(ProgramId::Orbisk), before);
    // No input box either, so no search outcome prompted the user after close.
    EXPECT_TRUE(env.dialogs().texts("input").isEmpty());
}

// The other windows are made the first time their command shows them, as
// children of the main window, and the same window is shown every time after.
TEST_F(Startup, TheOtherWindowsAreMadeOnFirstUseAndKept) {
    MainWindow& main = start();
    QList<QDialog*> made;
    // Each call builds a fresh QDialog owned by main and records it, so made.size() counts how
    // many windows the makers built.
    const auto plainWindow = [&] {
        made << new QDialog(&main);
        return made.last();
    };
    int abouts = 0;
    // The first maker builds the real About window and counts its calls; the two other slots share
    // plainWindow.
    main.setWindowMakers(
        [&] {
            ++abouts;
            made << new AboutWindow(env.services(), env.dialogs(), &main);
            return made.last();
        },
        plainWindow, plainWindow);
    main.show();
    // Nothing is built by show alone: windows are made only when their command runs.
    EXPECT_TRUE(made.isEmpty());

    QStringList shown;
    // The command's window is modal, so trigger blocks; the zero-delay timer fires inside that
    // modal loop, records the active modal title or "none", and rejects the dialog so trigger
    // returns.
    const auto showAndClose = [&](MainWindow::Command command) {
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            shown << (modal ? modal->windowTitle() : QString("none"));
            if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
        });
        main.commandAction(command)->trigger();
    };
    showAndClose(MainWindow::Command::About);
    ASSERT_EQ(made.size(), 1);
    auto* about = qobject_cast<AboutWindow*>(made.first());
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->parent(), &main);
    // Kept to compare after the second showing: the same text with abouts still 1 shows the window
    // was reused, not rebuilt.
    const QString versionLine = about->versionLabel->text();
    EXPECT_FALSE(versionLine.isEmpty());
    showAndClose(MainWindow::Command::About);
    EXPECT_EQ(abouts, 1);
    EXPECT_EQ(about->versionLabel->text(), versionLine);
    EXPECT_EQ(shown, QStringList({"About Kestrune", "About Kestrune"}));

    // Two VersionChecker commands add exactly one window, taking made from 1 to 2.
    showAndClose(MainWindow::Command::VersionChecker);
    showAndClose(MainWindow::Command::VersionChecker);
    EXPECT_EQ(made.size(), 2);
}
