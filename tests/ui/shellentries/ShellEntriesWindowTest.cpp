// The list of the shell entries in the window: every cell read by a screen
// reader, the stale rows ticked, another program's never, and Mend telling
// each entry in History.

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>

#include "support/RegValues.h"
#include "support/SampleSuite.h"
#include "support/ui/MainWindowFixture.h"
#include "ui/shellentries/ShellEntriesWindow.h"

using namespace kestrune;
using namespace kestrune::test;
using platform::RootKey;

namespace {

const std::string kImportCommand = "Software\\Classes\\Folder\\Shell\\Import in ORBISK\\Command";

// The row whose Entry cell reads `what`; -1 when none does.
int rowOf(const ShellEntriesWindow& window, const QString& what) {
    for (int row = 0; row < window.entriesList->rowCount(); ++row)
        if (window.entriesList->item(row, ShellEntriesWindow::Entry)->text() == what) return row;
    return -1;
}

// The cell's text as assistive technology reads it.
QString readCell(ShellEntriesWindow& window, int row, int column) {
    QAccessibleInterface* table = QAccessible::queryAccessibleInterface(window.entriesList);
    if (!table || !table->tableInterface()) return "<no table>";
    QAccessibleInterface* cell = table->tableInterface()->cellAt(row, column);
    return cell ? cell->text(QAccessible::Name) : "<no cell>";
}

}  // namespace

// Fixture for the shell-entries list: it lays out a sample suite, plants one stale and one foreign
// registry entry, starts the main window and waits for the program searches to end.
class ShellEntriesWindowTest : public MainWindowTest {
  protected:
    void SetUp() override {
        // The path is kept with its trailing separator so that `suite + "orbisk.exe"` forms a file
        // path inside the sample suite.
        suite = env.tree().mkdir("suite") + QDir::separator();
        laySampleSuite(env.tree(), "suite");
        // The Import verb names Orbisk where it used to be; this user's .db
        // is another program's.
        setStoreString(env.registry(), RootKey::LocalMachine, kImportCommand, "",
                       "\"" + env.tree().absolute("old/orbisk.exe").toStdString() + "\" /i \"%1\"");
        // A class name other than this program's own under the current user's .db key makes that
        // entry count as another program's, which the list must show but never let be ticked.
        setStoreString(env.registry(), RootKey::CurrentUser, "Software\\Classes\\.db", "",
                       "Paradox.DB");
        // The searches must have ended before the list is opened; otherwise the command only
        // reports that a program is still being searched, as WaitsForTheSearches shows.
        start();
        ASSERT_TRUE(waitForSearches());
    }

    // Opens the list with its command and runs `inside` on it while it shows.
    void whileListShows(const std::function<void(ShellEntriesWindow&)>& inside) {
        bool shown = false;
        // The list is modal, so the trigger below blocks in its event loop; this zero timer fires
        // inside that loop, finds the list as the active modal widget, runs `inside` and accepts
        // the list so that the trigger returns.
        QTimer::singleShot(0, [&] {
            auto* window = qobject_cast<ShellEntriesWindow*>(QApplication::activeModalWidget());
            // A failed ASSERT here returns only from the lambda, so `shown` stays false and the
            // EXPECT after the trigger reports it.
            ASSERT_NE(window, nullptr);
            shown = true;
            inside(*window);
            window->accept();
        });
        // Control returns here only once the queued lambda has accepted the list.
        main->commandAction(MainWindow::Command::CheckShellEntries)->trigger();
        EXPECT_TRUE(shown);
    }
};

TEST_F(ShellEntriesWindowTest, ListsEveryEntryReadablyAndMendsTheTickedOnes) {
    whileListShows([&](ShellEntriesWindow& window) {
        EXPECT_EQ(window.windowTitle(), "Shell entries Kestrune made");
        // Rows are found by their Entry text rather than by index, so the test does not depend on
        // the order the list sorts entries in.
        const int stale = rowOf(window, "Folder verb Import in ORBISK, every user");
        const int foreign = rowOf(window, ".DB association, this user");
        ASSERT_GE(stale, 0);
        ASSERT_GE(foreign, 0);
        // Each cell is read through the accessibility interface, so the text checked is the one a
        // screen reader gets rather than the item's own text.
        EXPECT_EQ(readCell(window, stale, ShellEntriesWindow::State), "stale");
        EXPECT_EQ(readCell(window, stale, ShellEntriesWindow::NamesNow),
                  env.tree().absolute("old/orbisk.exe"));
        EXPECT_EQ(readCell(window, stale, ShellEntriesWindow::ShouldName),
                  QDir::toNativeSeparators(suite + "orbisk.exe"));
        EXPECT_EQ(readCell(window, foreign, ShellEntriesWindow::State), "another program's");
        EXPECT_TRUE(readCell(window, foreign, ShellEntriesWindow::Why).contains("Paradox.DB"));
        // Only the stale row can be ticked, and it is.
        QTableWidgetItem* tick = window.entriesList->item(stale, ShellEntriesWindow::Mend);
        EXPECT_TRUE(tick->flags() & Qt::ItemIsUserCheckable);
        EXPECT_EQ(tick->checkState(), Qt::Checked);
        EXPECT_FALSE(window.entriesList->item(foreign, ShellEntriesWindow::Mend)->flags() &
                     Qt::ItemIsUserCheckable);
        // Besides the checkbox state, the window's own `ticked()` must agree that exactly one
        // entry is selected.
        EXPECT_EQ(window.ticked().size(), 1u);
        EXPECT_EQ(
            window.summaryLabel->text(),
            "1 of the shell entries Kestrune made names a file that is gone or another copy.");
        EXPECT_EQ(readCell(window, stale, ShellEntriesWindow::Mend),
                  "Mend Folder verb Import in ORBISK, every user");

        // The mend asks a Yes/No question first; the scripted answer Yes lets it write.
        env.dialogs().yesNoAnswers = {true};
        window.mendButton->click();
        EXPECT_EQ(env.dialogs().texts("question"),
                  QStringList{"Mend 1 shell entry, so that it names the program found?\nWhat is "
                              "there now is saved first, so that it can be put back."});
        // The row is looked up again rather than reusing `stale`, so the check does not depend on
        // the row keeping its place once the mend has run.
        EXPECT_EQ(readCell(window, rowOf(window, "Folder verb Import in ORBISK, every user"),
                           ShellEntriesWindow::State),
                  "right");
        EXPECT_FALSE(window.mendButton->isEnabled());
    });
    const QStringList lines = historyLines();
    ASSERT_GE(lines.size(), 2);
    // The mend writes two History lines: the last but one names the mended entry and the file it
    // now names, the last the folder the replaced values were saved to.
    EXPECT_EQ(lines[lines.size() - 2],
              "Mended Folder verb Import in ORBISK, every user: it names " +
                  QDir::toNativeSeparators(suite + "orbisk.exe"));
    EXPECT_TRUE(
        lines.last().startsWith("What the mend replaced is kept in " +
                                QString::fromStdString(env.services().paths().mendBackupFolder)))
        << lines.last().toStdString();
    // The foreign entry must still hold its value after the mend.
    EXPECT_EQ(storeString(env.registry(), RootKey::CurrentUser, "Software\\Classes\\.db", ""),
              "Paradox.DB");
}

// Unticked, nothing is mended; answered No, nothing either.
TEST_F(ShellEntriesWindowTest, NothingIsWrittenUnlessTickedAndConfirmed) {
    // The value before the window opens, to compare against once it has closed.
    const QByteArray before = QByteArray::fromStdString(
        storeString(env.registry(), RootKey::LocalMachine, kImportCommand, ""));
    whileListShows([&](ShellEntriesWindow& window) {
        // The first click is answered No; the row is then unticked, after which the button must be
        // disabled because nothing is ticked.
        env.dialogs().yesNoAnswers = {false};
        window.mendButton->click();
        window.entriesList
            ->item(rowOf(window, "Folder verb Import in ORBISK, every user"),
                   ShellEntriesWindow::Mend)
            ->setCheckState(Qt::Unchecked);
        EXPECT_FALSE(window.mendButton->isEnabled());
    });
    EXPECT_EQ(storeString(env.registry(), RootKey::LocalMachine, kImportCommand, ""),
              before.toStdString());
}

// While a search runs, where a program is is not known yet.
TEST_F(ShellEntriesWindowTest, WaitsForTheSearches) {
    // With one program still being searched, the command shows a message instead of the list, so
    // no modal widget is left open.
    setSearching(ProgramId::Quenta);
    main->commandAction(MainWindow::Command::CheckShellEntries)->trigger();
    EXPECT_EQ(env.dialogs().texts("message"), QStringList{"Quenta is still being searched"});
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}
