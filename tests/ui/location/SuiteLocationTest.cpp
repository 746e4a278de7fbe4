/*
 * Tests of the suite-location dialog that F8 opens. Each test drives a SuiteLocationDialog on a
 * started main window through the SuiteLocation fixture, queues scripted answers in env.dialogs()
 * (folder-button answers, yes/no answers), then checks the window's suite folder, the value stored
 * under the LocalMachine Nalvor key (storedLocation), the boxes shown, and the program tabs.
 * changePath takes a callable that acts on the dialog while it is open, and pickAndConfirm builds
 * such a callable. Answers must be queued before the action that consumes them. Tests that start
 * searches call waitForSearches before reading the tabs.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <fstream>
#include <optional>

#include "commands/location/SuiteLocationCommand.h"
#include "commands/shell/FolderVerbs.h"
#include "platform/Paths.h"
#include "support/BackEndFixtures.h"
#include "support/EventPump.h"
#include "support/ui/DialogFrame.h"
#include "support/ui/MainWindowFixture.h"
#include "support/ui/Tooltips.h"
#include "ui/inventory/VersionPanel.h"
#include "ui/location/SuiteLocationDialog.h"
#include "ui/location/SuiteLocationFixture.h"
#include "ui/widgets/PanelLabels.h"

using namespace kestrune;
using namespace kestrune::test;
using platform::RootKey;

// Each case sets the label text and presses OK, and the folder is stored with exactly one trailing
// native separator: "/opt/Sonavel" gains one, "/opt/Sonavel/" keeps its single one, and an empty
// text becomes the root "/".
TEST_F(SuiteLocation, OkStoresTheFolderWithOneTrailingSeparator) {
    startWithSuite();
    struct Case {
        QString text;
        std::string stored;
    } cases[] = {
        {native("/opt/Sonavel"), nativeText("/opt/Sonavel/")},
        {native("/opt/Sonavel/"), nativeText("/opt/Sonavel/")},
        {native("/"), nativeText("/")},
        {"", nativeText("/")},
    };
    // All cases run on one window, so each OK overwrites the folder stored by the case before it.
    for (const Case& c : cases) {
        browse->folderLabel->setText(c.text);
        browse->okClicked();
        EXPECT_EQ(main->suiteFolder(), c.stored);
        EXPECT_EQ(storedLocation(), c.stored);
    }
    // Calling okClicked alone raises no box in any case, not even the search-again question that
    // the changePath tests answer.
    EXPECT_TRUE(env.dialogs().shown.empty());
}

// A standard user may not change the suite's key: one message names it,
// says what it needs, and that the folder holds for this run.
TEST_F(SuiteLocation, AFolderThatCannotBeStoredIsSaidToHoldForThisRunOnly) {
    startWithSuite();
    // The denial below requires writes to fail while this object lives. The window still takes the
    // new folder, but the stored value keeps the old suite.
    const ReadOnlyStore readOnly(env);
    browse->folderLabel->setText(native("/opt/Elsewhere"));
    browse->okClicked();
    EXPECT_EQ(main->suiteFolder(), nativeText("/opt/Elsewhere/"));
    const QStringList denials = env.dialogs().texts("denied");
    // Exactly one box is shown, and it is the denial itself.
    ASSERT_EQ(env.dialogs().shown.size(), 1u);
    ASSERT_EQ(denials.size(), 1);
    EXPECT_TRUE(
        denials[0].startsWith("Kestrune may not change HKEY_LOCAL_MACHINE\\Software\\"
                              "Nalvor: this needs administrator rights."))
        << denials[0].toStdString();
    // The same message ends by saying the folder is kept only until Kestrune ends.
    EXPECT_TRUE(denials[0].endsWith("\nIt is used until Kestrune ends."));
    EXPECT_EQ(storedLocation(), suite.toStdString());
}

// What the folder button gives is kept with the native separators: on
// Windows Qt's folder dialog answers with '/', which the suite's programs do
// not take in Location.
TEST_F(SuiteLocation, TheFolderButtonsFolderIsStoredWithNativeSeparators) {
    startWithSuite();
    // The answer uses '/' the way Qt's dialog gives it, and the label then shows it through
    // native(), with the platform's separators.
    env.dialogs().browseAnswers.push_back({true, "C:/Suite/Bin"});
    browse->browseButton->click();
    EXPECT_EQ(browse->folderLabel->text(), native("C:/Suite/Bin"));
    browse->okClicked();
    EXPECT_EQ(main->suiteFolder(), nativeText("C:/Suite/Bin/"));
    EXPECT_EQ(storedLocation(), nativeText("C:/Suite/Bin/"));
}

// No installer makes the suite's key here: OK makes it, with Location.
TEST_F(SuiteLocation, OkCreatesTheSuiteKeyWhenItIsAbsent) {
    startWithSuite();
    // With the key gone, OK has to create it before writing Location, and it still shows no box.
    env.registry().deleteKey(RootKey::LocalMachine, "Software\\Nalvor");
    browse->folderLabel->setText(native("/opt/Elsewhere"));
    browse->okClicked();
    EXPECT_EQ(main->suiteFolder(), nativeText("/opt/Elsewhere/"));
    EXPECT_EQ(storedLocation(), nativeText("/opt/Elsewhere/"));
    EXPECT_TRUE(env.dialogs().shown.empty());
}

// name is both the trace label and the last part of the folder /opt/<name>. storeWritable decides
// whether a ReadOnlyStore is made. messages holds the expected texts of the "message" boxes, and
// denials the expected count of "denied" boxes.
struct NoAnswerCase {
    const char* name;
    bool storeWritable;
    QStringList messages;
    int denials;
};

// After No, the boxes say only what holds: a folder the store did not take
// is not applied at the next start.
TEST_F(SuiteLocation, OkThenNoSaysOnlyWhatIsTrue) {
    // Both cases end with this line; only a stored folder adds the sentence about the next start.
    const QString redo =
        "If you changed it, you'll have to redo all actions ever taken with Kestrune!";
    const NoAnswerCase cases[] = {
        {"Stored", true, {"Kestrune will apply the new location on next start.\n" + redo}, 0},
        {"NotStored", false, {redo}, 1},
    };
    startWithSuite();
    for (const NoAnswerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Cleared on each pass so that texts() sees only this case's boxes.
        env.dialogs().shown.clear();
        // Being optional, the read-only store exists only in the NotStored case, and its
        // destructor runs at the end of the loop body, so the next case starts writable again.
        std::optional<ReadOnlyStore> readOnly;
        if (!c.storeWritable) readOnly.emplace(env);
        // This No answers the search-again question that follows OK.
        env.dialogs().yesNoAnswers.push_back(false);
        changePath(pickAndConfirm(native(QString("/opt/") + c.name)));
        // Either way the window itself takes the new folder, with one trailing separator.
        EXPECT_EQ(main->suiteFolder(), nativeText(std::string("/opt/") + c.name + "/"));
        EXPECT_EQ(env.dialogs().texts("message"), c.messages);
        EXPECT_EQ(env.dialogs().texts("denied").size(), c.denials);
    }
}

// The whole first start: no store at all, the message tells the way, F8
// makes the key and finds the programs.
TEST_F(SuiteLocation, AFirstStartIsSetUpWithF8) {
    // The drive object is kept only through the start-up searches and is reset before the F8 part.
    // If it reports a reason it is unavailable, the whole test is skipped.
    std::optional<SmallCurrentDrive> drive(std::in_place);
    if (!drive->unavailable().empty()) GTEST_SKIP() << drive->unavailable();
    // The trailing separator matches the form in which the folder is stored and shown on the tabs.
    suite = env.tree().mkdir("suite") + QDir::separator();
    env.tree().file("suite/orbisk.exe", orbiskFixture());
    env.tree().file("suite/lumeric.exe", orbiskFixture());
    // Starting without the maker key means there is no stored location at all, so the start-up
    // message points to F8 and Orbisk is not found.
    start(MakerKey::Absent);
    ASSERT_TRUE(waitForSearches());
    drive.reset();
    EXPECT_EQ(env.dialogs().texts("message"),
              QStringList{"No ORBISK configuration found.\nSet the Sonavel folder with File "
                          "\u203A Change Sonavel Path (F8)."});
    EXPECT_EQ(testAccess(*main).programLocation(ProgramId::Orbisk), "ORBISK.EXE not found!");
    EXPECT_FALSE(main->shellMenu->isEnabled());

    // The dialog is a child of the window and is registered with setWindows as the one F8 opens;
    // the timer below checks it is the active modal widget.
    browse = std::make_unique<SuiteLocationDialog>(*main, main.get());
    testAccess(*main).setWindows(nullptr, nullptr, browse.get());
    main->show();
    // Events are pumped so that the freshly shown window settles before its boxes are cleared.
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
    // After this clear, the later checks see only boxes raised by F8.
    env.dialogs().shown.clear();
    env.dialogs().yesNoAnswers.push_back(true);
    // sendEvent returns only after F8's command ends, so the dialog is confirmed from a zero-delay
    // timer, which fires inside the dialog's own modal loop.
    QTimer::singleShot(0, [this] {
        ASSERT_EQ(QApplication::activeModalWidget(), browse.get());
        pickAndConfirm(env.tree().absolute("suite"))(*browse);
    });
    QKeyEvent f8(QEvent::KeyPress, Qt::Key_F8, Qt::NoModifier);
    QApplication::sendEvent(main.get(), &f8);
    ASSERT_TRUE(waitForSearches());

    // The key made by OK exists now, and both programs are found in the new folder.
    EXPECT_TRUE(env.registry().keyExists(RootKey::LocalMachine, "Software\\Nalvor"));
    EXPECT_EQ(storedLocation(), suite.toStdString());
    EXPECT_EQ(testAccess(*main).programLocation(ProgramId::Orbisk), suite);
    EXPECT_EQ(testAccess(*main).programLocation(ProgramId::Lumeric), suite);
    EXPECT_EQ(testAccess(*main).fileVersionText(ProgramId::Orbisk), "1.5.0.13");
    EXPECT_TRUE(main->shellMenu->isEnabled());
    // The two lines F8 adds are the last two in the history.
    EXPECT_EQ(historyLines().mid(historyLines().size() - 2),
              QStringList({"Sonavel path changed", "Checking default location"}));
    // Because the key could be created, no message says the folder could not be stored.
    EXPECT_FALSE(env.dialogs().texts("message").join("\n").contains("could not be stored"));
}

// The dialog shows the stored suite folder whenever it opens. A folder picked with the folder
// button and then dropped by Cancel changes nothing, raises no question, and is not shown again at
// the next opening.
TEST_F(SuiteLocation, TheDialogShowsTheSuiteFolderEachTimeAndCancelChangesNothing) {
    startWithSuite();
    changePath([this](SuiteLocationDialog& dialog) {
        EXPECT_EQ(dialog.folderLabel->text(), suite);
        env.dialogs().browseAnswers.push_back({true, "/opt/Other"});
        dialog.browseButton->click();
        EXPECT_EQ(dialog.folderLabel->text(), native("/opt/Other"));
        dialog.cancelButton->click();
    });
    EXPECT_EQ(main->suiteFolder(), suite.toStdString());
    EXPECT_EQ(storedLocation(), suite.toStdString());
    EXPECT_TRUE(env.dialogs().texts("question").isEmpty());
    // A folder picked before Cancel is not shown again.
    changePath([this](SuiteLocationDialog& dialog) {
        EXPECT_EQ(dialog.folderLabel->text(), suite);
        dialog.cancelButton->click();
    });
}

// After No the folder is applied and stored, but the tabs keep the locations they had before.
TEST_F(SuiteLocation, OkThenNoKeepsTheTabsAndTellsOfTheNextStart) {
    startWithSuite();
    const QString orbiskBefore = testAccess(*main).programLocation(ProgramId::Orbisk);
    env.dialogs().yesNoAnswers.push_back(false);
    changePath(pickAndConfirm(native("/opt/New")));
    EXPECT_EQ(main->suiteFolder(), nativeText("/opt/New/"));
    EXPECT_EQ(storedLocation(), nativeText("/opt/New/"));
    EXPECT_EQ(testAccess(*main).programLocation(ProgramId::Orbisk), orbiskBefore);
    // shown[0] is the folder dialog itself; the question comes second and the next-start message
    // third.
    ASSERT_EQ(env.dialogs().shown.size(), 3u);  // browse, question, message
    EXPECT_EQ(env.dialogs().shown[1].caption, "Confirm");
    EXPECT_EQ(env.dialogs().shown[1].text,
              "It is strongly recommended that you let Kestrune search again at this time to "
              "locate the Sonavel programs and to verify version-info.\nSearch again now ?");
    EXPECT_EQ(env.dialogs().shown[2].text,
              "Kestrune will apply the new location on next start.\nIf you changed it, you'll "
              "have to redo all actions ever taken with Kestrune!");
}

// Yes with the folder unchanged refills the tabs without any message box. The history gains its
// two lines without moving the line in view.
TEST_F(SuiteLocation, OkThenYesInTheSameFolderRefillsTheTabsQuietly) {
    startWithSuite();
    // The history index in view and the line count are taken before F8, to prove that the refill
    // appends lines but keeps the view where it was.
    const int shownLine = main->historyBox->currentIndex();
    const int lines = main->historyBox->count();
    testAccess(*main).showProgramTab(ProgramId::Orbisk);
    env.dialogs().yesNoAnswers.push_back(true);
    changePath(pickAndConfirm(env.tree().absolute("suite")));
    // The command returns at once; the searches run in the background.
    EXPECT_TRUE(main->programState(ProgramId::Orbisk).searching());
    EXPECT_EQ(main->historyBox->count(), lines);
    ASSERT_TRUE(waitForSearches());

    // Even though Orbisk's tab was shown before F8, the Kestrune tab is current after the refill.
    EXPECT_EQ(main->programTabs->tabText(main->programTabs->currentIndex()), "Kestrune");
    EXPECT_EQ(testAccess(*main).programLocation(ProgramId::Orbisk), suite);
    EXPECT_EQ(testAccess(*main).fileVersionText(ProgramId::Orbisk), "1.5.0.13");
    // Kestrune's own location is its executable folder, not the suite folder.
    EXPECT_EQ(testAccess(*main).programLocation(ProgramId::Kestrune),
              QString::fromStdString(env.services().paths().executableFolder()));
    // Quenta is absent from the suite, and its tab shows the not-found text without a message box.
    EXPECT_EQ(testAccess(*main).programLocation(ProgramId::Quenta), "Quenta.EXE not found!");
    EXPECT_EQ(main->historyBox->count(), lines + 2);
    EXPECT_EQ(main->historyBox->itemText(lines), "Sonavel path changed");
    EXPECT_EQ(main->historyBox->itemText(lines + 1), "Checking default location");
    EXPECT_EQ(main->historyBox->currentIndex(), shownLine);
    EXPECT_TRUE(env.dialogs().texts("message").isEmpty());
    EXPECT_TRUE(main->shellMenu->isEnabled());
    // The window's thread never walks.
    EXPECT_TRUE(testAccess(*main).search(ProgramId::Orbisk).ThreadedSearch);
}

TEST_F(SuiteLocation, OkThenYesWithLumericGoneWarnsThatItMoved) {
    startWithSuite();
    // The new folder holds only orbisk.exe, so Lumeric's search ends not found and asks for it.
    const QString moved = env.tree().mkdir("moved") + QDir::separator();
    env.tree().file("moved/orbisk.exe", orbiskFixture());
    env.dialogs().yesNoAnswers.push_back(true);
    changePath(pickAndConfirm(env.tree().absolute("moved")));
    ASSERT_TRUE(waitForSearches());

    EXPECT_EQ(testAccess(*main).programLocation(ProgramId::Orbisk), moved);
    EXPECT_EQ(testAccess(*main).programLocation(ProgramId::Lumeric), "LUMERIC.EXE not found!");
    // The warning comes once the searches, their prompts included, have ended.
    QStringList order;
    // Only input prompts and messages are kept, in the order they were shown, to check that the
    // warning comes last.
    for (const auto& box : env.dialogs().shown)
        if (box.kind == "input" || box.kind == "message") order << box.kind + " " + box.caption;
    ASSERT_FALSE(order.isEmpty());
    EXPECT_EQ(order.last(), "message ");
    EXPECT_TRUE(order.contains("input LUMERIC.exe not found"));
    EXPECT_EQ(order.count("message "), 1);
    // Both menus are disabled after the warning.
    EXPECT_FALSE(main->shellMenu->isEnabled());
    EXPECT_FALSE(main->shortcutsMenu->isEnabled());
    EXPECT_EQ(env.dialogs().texts("message"),
              QStringList{"Location of ORBISK.exe and / or Lumeric has changed.\nIt's recommended "
                          "that you redo all actions you ever took with Kestrune!"});
    // Tab images keep what they showed.
    EXPECT_FALSE(testAccess(*main).versionPanel(ProgramId::Lumeric)->image()->pixmap().isNull());
}

// F8 while the start-up searches still walk a large tree: they are cancelled
// and report nothing more; the new ones search the folder picked, and every
// tab ends on it.
TEST_F(SuiteLocation, F8DuringTheSearchesCancelsThemAndSearchesTheNewFolder) {
    // 400 branches, each three levels deep, with orbisk.exe only in the last one, give a search
    // long enough for F8 to arrive while it still runs.
    const QString large = env.tree().mkdir("large");
    for (int i = 0; i < 400; ++i) env.tree().mkdir(QString("large/d%1/e/f").arg(i));
    env.tree().file("large/d399/e/f/orbisk.exe", orbiskFixture());
    // The small folder holds all seven programs, so every tab should end on it with the fixture's
    // version.
    const QString small = env.tree().mkdir("small") + QDir::separator();
    for (const char* name : {"orbisk.exe", "Mirondel.exe", "sleevit.exe", "TALVANO.exe",
                             "lumeric.exe", "Vendrix.exe", "quenta.exe"})
        env.tree().file(QString("small/") + name, orbiskFixture());
    suite = large + QDir::separator();
    start();
    browse = std::make_unique<SuiteLocationDialog>(*main, main.get());
    testAccess(*main).setWindows(nullptr, nullptr, browse.get());

    // Every location the tabs show from the moment F8 is confirmed.
    QStringList shownAfterF8;
    bool confirmed = false;
    // Both handlers record folders only once confirmed is set. Any folder an old search reports
    // after the question would then fail the check below.
    QObject::connect(&testAccess(*main).inventory(), &Inventory::searchingIn,
                     [&](ProgramId, const std::string& folder) {
                         if (confirmed) shownAfterF8 << QString::fromStdString(folder);
                     });
    QObject::connect(&testAccess(*main).inventory(), &Inventory::searchEnded, [&](ProgramId id) {
        if (confirmed) shownAfterF8 << QString::fromStdString(main->programState(id).folder);
    });
    // F8 once the searches have entered the large tree.
    ASSERT_TRUE(pumpUntil([&] {
        return testAccess(*main).programLocation(ProgramId::Orbisk).startsWith("Searching in ");
    }));
    ASSERT_TRUE(testAccess(*main).search(ProgramId::Orbisk).running());
    env.dialogs().yesNoAnswers.push_back(true);
    // Yes: the old searches are cancelled before anything else is handled.
    env.dialogs().onShown = [&](const ScriptedDialogs::Shown& shown) {
        confirmed |= shown.kind == "question";
    };
    changePath(pickAndConfirm(env.tree().absolute("small")));
    ASSERT_TRUE(waitForSearches());

    for (ProgramId id : SuiteCatalogue::searchStartOrder()) {
        EXPECT_EQ(testAccess(*main).programLocation(id), small) << SuiteCatalogue::program(id).name;
        EXPECT_EQ(testAccess(*main).fileVersionText(id), "1.5.0.13");
    }
    // Every folder reported after the question lies in the small folder, so the cancelled searches
    // reported nothing more.
    for (const QString& folder : shownAfterF8)
        EXPECT_TRUE(folder.startsWith(small)) << folder.toStdString();
    // The new searches find everything, so no prompt asks for a program.
    EXPECT_TRUE(env.dialogs().texts("input").isEmpty());
    // Orbisk was still being searched before: that counts as moved.
    EXPECT_EQ(env.dialogs().texts("message").size(), 1);
}

// While the suite folder is being changed, a search that ends without a match
// does not ask yet: after Yes its question is gone with it, after No it
// comes once the command is done.
TEST_F(SuiteLocation, RetryPromptsWaitWhileTheSuiteFolderIsChanged) {
    // The new folder holds two of the programs; the first folder of each pass is empty.
    env.tree().file("full/orbisk.exe", orbiskFixture());
    env.tree().file("full/lumeric.exe", orbiskFixture());
    for (bool searchAgain : {true, false}) {
        SCOPED_TRACE(searchAgain ? "Yes" : "No");
        // browse must go before main. The window owns it as a child, so deleting the window first
        // would leave browse to delete it a second time.
        browse.reset();  // a child of the window
        main.reset();
        // Each pass gets its own empty folder, named after its answer.
        suite = env.tree().mkdir(searchAgain ? "emptyYes" : "emptyNo") + QDir::separator();
        start();
        browse = std::make_unique<SuiteLocationDialog>(*main, main.get());
        testAccess(*main).setWindows(nullptr, nullptr, browse.get());
        env.dialogs().shown.clear();
        env.dialogs().yesNoAnswers.push_back(searchAgain);
        changePath([&](SuiteLocationDialog& dialog) {
            // The start-up searches end meanwhile, none of them found.
            EXPECT_TRUE(
                pumpUntil([&] { return main->programState(ProgramId::Quenta).notFound(); }));
            EXPECT_TRUE(env.dialogs().texts("input").isEmpty());
            pickAndConfirm(env.tree().absolute("full"))(dialog);
        });
        ASSERT_TRUE(waitForSearches());
        if (searchAgain) {
            EXPECT_EQ(testAccess(*main).programLocation(ProgramId::Orbisk),
                      env.tree().absolute("full") + QDir::separator());
            // Only the new searches ask, about the programs the new folder lacks.
            EXPECT_EQ(env.dialogs().texts("input").size(), 5);
        } else {
            EXPECT_EQ(env.dialogs().texts("input").size(), 7);
        }
    }
}

// A folder name containing HTML is shown as plain text, exactly as stored, and the label has no
// text interaction.
TEST_F(SuiteLocation, TheDialogShowsAFolderNameLiterally) {
    startWithSuite();
    const QString folder = "/home/u/<b>Sonavel</b><br><br><img src=\"/dev/zero\">/";
    main->setSuiteFolder(folder.toStdString());
    changePath([&](SuiteLocationDialog& dialog) {
        EXPECT_EQ(dialog.folderLabel->text(), folder);
        EXPECT_EQ(dialog.folderLabel->textFormat(), Qt::PlainText);
        EXPECT_EQ(dialog.folderLabel->textInteractionFlags(), Qt::NoTextInteraction);
        dialog.cancelButton->click();
    });
}

// A long folder is wrapped wherever it must be, on as many lines as it needs
// up to eight; one longer than that is elided, with the whole folder in the
// tooltip and for readers.
TEST_F(SuiteLocation, ALongFolderIsWrappedOrElidedButNeverCut) {
    // The first four folders fit within eight lines and are shown whole; the two repeated 30 times
    // do not and are elided.
    startWithSuite();
    struct Case {
        QString folder;
        bool whole;
    } cases[] = {
        {"/home/u/Suite/", true},
        {"/home/someone/Music/Sonavel-suite-2026/bin/", true},
        {"/srv/" + QString("very-long-folder-name/").repeated(8), true},
        {"/home/u/" + QString("A folder with blanks ").repeated(6) + "/", true},
        {"/srv/" + QString("very-long-folder-name/").repeated(30), false},
        {"/home/u/" + QString("A folder with blanks ").repeated(30) + "/", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        main->setSuiteFolder(c.folder.toStdString());
        changePath([&](SuiteLocationDialog& dialog) {
            // folderLabel is expected to be a ValueLabel, which gives the shown text and the fit.
            auto* location = static_cast<ValueLabel*>(dialog.folderLabel);
            EXPECT_EQ(location->text(), c.folder);
            EXPECT_EQ(location->fits(), c.whole);
            const QStringList lines = location->shownText().split('\n');
            EXPECT_LE(lines.size(), 8);
            for (const QString& line : lines)
                EXPECT_LE(location->fontMetrics().horizontalAdvance(line),
                          location->contentsRect().width())
                    << line.toStdString();
            if (c.whole) {
                // Spaces are removed on both sides before comparing, because wrapping may drop
                // blanks at the line breaks.
                EXPECT_EQ(QString(lines.join("")).remove(' '), QString(c.folder).remove(' '));
                EXPECT_EQ(tooltipAfterHover(location), "");
            } else {
                // An elided folder ends with U+2026, and the hover tooltip carries the whole
                // folder; a folder shown whole has an empty tooltip.
                EXPECT_TRUE(lines.last().endsWith(QChar(0x2026))) << lines.last().toStdString();
                EXPECT_EQ(tooltipAfterHover(location), c.folder);
            }
            // Screen readers get the label's caption as the name and the whole folder as the
            // value, elided or not.
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(location);
            ASSERT_NE(face, nullptr);
            EXPECT_EQ(face->text(QAccessible::Name), "Current Sonavel location:");
            EXPECT_EQ(face->text(QAccessible::Value), c.folder);
            dialog.cancelButton->click();
        });
    }
}

TEST_F(SuiteLocation, DialogLayout) {
    startWithSuite();
    EXPECT_EQ(browse->windowTitle(), "Kestrune");
    // As designed, larger where the texts need it in the font at hand.
    EXPECT_GE(browse->width(), 330);
    EXPECT_GE(browse->height(), 170);
    expectFixedDialogFrame(*browse, true);
    // The explanation holds six lines separated by CRLF.
    EXPECT_EQ(browse->explanationLabel->text().split("\r\n").size(), 6);
    EXPECT_TRUE(browse->explanationLabel->text().startsWith(
        "This options allows you to change the default folder where \r\n"));
    EXPECT_EQ(browse->browseButton->toolTip(), "Press to change default location");
    EXPECT_TRUE(browse->okButton->isDefault());
    EXPECT_EQ(browse->cancelButton->text(), "Cancel");
}
