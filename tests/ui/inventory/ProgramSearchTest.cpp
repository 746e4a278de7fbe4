/*
 * Drives the main window's program searches over temporary folder trees and checks what the user
 * sees. That covers the progress text in each location label, which copy wins when several exist,
 * the retry prompts for programs not found, and the menus that depend on the results. The
 * ProgramSearch fixture starts the window on suite, waits for the searches and reads back the
 * input boxes the scripted dialogs recorded. Answers queued in inputAnswers and hooks set in
 * onShown act as the user while a prompt is open. Several tests run a search again synchronously
 * so that every folder it enters is logged in walk order.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QToolButton>
#include <optional>

#include "ui/inventory/ProgramSearchSupport.h"
#include "ui/inventory/VersionPanel.h"

using namespace kestrune;
using namespace kestrune::test;

namespace {

using P = ProgramId;

class ProgramSearch : public MainWindowTest {
  protected:
    // Starts the window on `suite` and waits for every search to end.
    MainWindow& startAndWait() {
        MainWindow& window = start();
        EXPECT_TRUE(waitForSearches());
        return window;
    }

    // Keeps only the input boxes, in the order they were shown; the retry prompts are of this
    // kind, and any other dialogs are left out.
    std::vector<ScriptedDialogs::Shown> prompts() {
        std::vector<ScriptedDialogs::Shown> result;
        for (const auto& item : env.dialogs().shown)
            if (item.kind == "input") result.push_back(item);
        return result;
    }

    // Creates the folder in the tree and returns its absolute path with a trailing separator, the
    // form in which a search shows a location.
    QString folder(const QString& relative) {
        return env.tree().mkdir(relative) + QDir::separator();
    }
};

TEST_F(ProgramSearch, FileInASubfolderShowsProgressAndEndsWithThatFolder) {
    installProgram(env.tree(), P::Orbisk, "suite/Bin");
    env.tree().mkdir("suite/Data/Deep");
    MainWindow& main = start();
    // The hook is installed before waiting, so the progress of the background run is logged as
    // well.
    auto progress = recordProgress(main, P::Orbisk);
    ASSERT_TRUE(waitForSearches());

    EXPECT_EQ(testAccess(main).programLocation(P::Orbisk), suite + native("Bin/"));
    // Progress is thinned in the background, but the folder of a match is shown.
    EXPECT_TRUE(progress->texts.contains(searching(suite + native("Bin/"))));
    // Every text must be a Searching in line under the suite folder whose folder ends in a
    // separator. chopped(3) drops the three dots, so only the prefix is compared.
    for (const QString& text : progress->texts)
        EXPECT_TRUE(text.startsWith(searching(suite).chopped(3)) && text.endsWith(native("/...")))
            << text.toStdString();

    // Run to its end inside start, every folder is shown, the starting one first.
    progress->texts.clear();
    searchSynchronously(main, P::Orbisk, suite);
    // There are four folders: the suite, Bin, Data and Data/Deep, with one text for each.
    ASSERT_EQ(progress->texts.size(), 4);
    EXPECT_EQ(progress->texts.front(), searching(suite));
    // Subfolder order is the file system's, so only the starting folder is checked by position,
    // and the rest are sorted before comparing.
    QStringList rest = progress->texts.mid(1);
    rest.sort();
    EXPECT_EQ(rest,
              QStringList({searching(suite + native("Bin/")), searching(suite + native("Data/")),
                           searching(suite + native("Data/Deep/"))}));
    EXPECT_EQ(testAccess(main).programLocation(P::Orbisk), suite + native("Bin/"));
}

// Location spelt in other letter case than the folder: the searches find
// the programs as the version panels read them, and show the folder as spelt.
TEST_F(ProgramSearch, ASuiteFolderSpeltInOtherLetterCaseIsSearched) {
    installProgram(env.tree(), P::Orbisk, "suite");
    installProgram(env.tree(), P::Talvano, "suite/Bin");
    // The files were installed under lowercase suite, but the window is pointed at the same folder
    // spelt in capitals.
    suite = env.tree().absolute("SUITE") + QDir::separator();
    MainWindow& main = startAndWait();
    EXPECT_EQ(testAccess(main).programLocation(P::Orbisk), suite);
    EXPECT_EQ(testAccess(main).fileVersionText(P::Orbisk), fixtureFor(P::Orbisk).fileVersion);
    EXPECT_EQ(testAccess(main).programLocation(P::Talvano), suite + native("Bin/"));
    EXPECT_EQ(testAccess(main).fileVersionText(P::Talvano), fixtureFor(P::Talvano).fileVersion);
    // Quenta was never installed, so it gets its not-found text.
    EXPECT_EQ(testAccess(main).programLocation(P::Quenta), "Quenta.EXE not found!");
}

TEST_F(ProgramSearch, OfTwoCopiesTheFirstMetInTheWalkWins) {
    for (const char* copy : {"suite/A/Inner", "suite/B", "suite/C"})
        installProgram(env.tree(), P::Orbisk, copy);
    MainWindow& main = startAndWait();
    // All three copies are found, each as its own result line.
    EXPECT_EQ(testAccess(main).search(P::Orbisk).results().size(), 3u);

    // The walk order is the file system's listing order: take it from the walk.
    auto progress = recordProgress(main, P::Orbisk);
    searchSynchronously(main, P::Orbisk, suite);
    QString firstCopy;
    for (const QString& text : progress->texts) {
        // Strips the prefix and the trailing three dots to leave the folder, so "Searching in
        // /t/suite/B/..." gives "/t/suite/B/".
        const QString folder = text.mid(QString("Searching in ").size()).chopped(3);
        // The first logged folder that holds a copy is the one the walk met first.
        if (QFile::exists(folder + "orbisk.exe")) {
            firstCopy = folder;
            break;
        }
    }
    ASSERT_FALSE(firstCopy.isEmpty());
    EXPECT_EQ(testAccess(main).programLocation(P::Orbisk), firstCopy);
    // Each result line is a folder followed by a semicolon, so the first line is the first copy
    // plus ";".
    EXPECT_EQ(QString::fromStdString(testAccess(main).search(P::Orbisk).results().front()),
              firstCopy + ";");
    // The tab says where the others lie, in the order of the walk, and a
    // reader reads it under its own name.
    QStringList others;
    for (const std::string& line : testAccess(main).search(P::Orbisk).results())
        if (QString::fromStdString(line).chopped(1) != firstCopy)
            others << QString::fromStdString(line).chopped(1);
    QLabel* copies =
        testAccess(main).versionPanel(P::Orbisk)->valueLabel(VersionPanel::Value::OtherCopies);
    EXPECT_EQ(copies->text(),
              "Other copies lie in " + others.join(", ") + "; this tab shows the one at Location.");
    EXPECT_EQ(copies->accessibleName(), "Other copies");
    // Mirondel was not installed at all, so its other-copies value stays empty.
    EXPECT_EQ(testAccess(main).versionPanel(P::Mirondel)->text(VersionPanel::Value::OtherCopies),
              "");
}

// A suite folder that gave nothing to walk is named in the prompt with the
// reason, so it is not taken for a folder without the program.
TEST_F(ProgramSearch, PromptSaysWhyTheFolderGaveNothing) {
    // A plain file, used as a suite path that exists but is not a folder.
    const QString file = env.tree().file("Suite.txt", "not a folder");
    const struct {
        const char* name;
        QString suite;
        QString reason;  // empty: the folder was searched
    } cases[] = {
        {"a file", file + QDir::separator(), file + " is not a folder.\n"},
        {"a file, as typed", file, file + " is not a folder.\n"},
        {"missing", env.tree().absolute("Gone") + QDir::separator(),
         "The folder " + env.tree().absolute("Gone") + QDir::separator() + " does not exist.\n"},
        {"searched", env.tree().mkdir("Empty") + QDir::separator(), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The fixture's suite is reassigned before start, so each case's window searches that
        // path.
        suite = c.suite;
        // Clearing the record makes the prompt counts below belong to this case alone.
        env.dialogs().shown.clear();
        MainWindow& main = startAndWait();
        EXPECT_EQ(testAccess(main).programLocation(P::Orbisk), "ORBISK.EXE not found!");
        for (const auto& prompt : prompts()) {
            // Only Orbisk's prompt is checked for the reason line; the others share the same
            // shape.
            if (prompt.caption == "ORBISK.exe not found") {
                EXPECT_EQ(prompt.text, "ORBISK.exe not found\n" + c.reason +
                                           "Enter other drive to search again:");
            }
        }
        // Nothing is installed in any case, so all seven programs prompt.
        EXPECT_EQ(prompts().size(), 7u);
        // this->main is needed because the local reference shadows the fixture member; resetting
        // it lets the next case start a new window.
        this->main.reset();
    }
}

// Nothing is installed, so every program prompts once and offers the suite folder as the value to
// edit.
TEST_F(ProgramSearch, EveryMissingProgramShowsItsOwnTextsAndPrompt) {
    MainWindow& main = startAndWait();
    QStringList captions;
    for (const auto& prompt : prompts()) {
        captions << prompt.caption;
        // The box names its program in its text too, where no title bar cuts it.
        EXPECT_EQ(prompt.text, prompt.caption + "\nEnter other drive to search again:");
        EXPECT_EQ(prompt.value, suite);
    }
    // Prompts appear as searches end, in no fixed order, so the captions are sorted before
    // comparing.
    captions.sort();
    EXPECT_EQ(captions,
              QStringList({"LUMERIC.exe not found", "MIRONDEL.EXE not found",
                           "ORBISK.exe not found", "Quenta.exe not found", "SLEEVIT.EXE not found",
                           "TALVANO.EXE not found", "VENDRIX.EXE not found"}));
    for (ProgramId id : SuiteCatalogue::searchStartOrder())
        EXPECT_EQ(testAccess(main).programLocation(id), notFound(id));
}

TEST_F(ProgramSearch, DeclinedRetryKeepsTheTextAndClosesTheMenusButNotTheToolBar) {
    // Only Orbisk is missing, and no answer is queued for its prompt.
    installSuite(env.tree(), "suite", {P::Orbisk});
    MainWindow& main = startAndWait();
    EXPECT_EQ(testAccess(main).programLocation(P::Orbisk), "ORBISK.EXE not found!");
    // The Orbisk miss disables both menus, while every tool button stays usable.
    EXPECT_FALSE(main.shellMenu->isEnabled());
    EXPECT_FALSE(main.shortcutsMenu->isEnabled());
    for (QToolButton* button : testAccess(main).toolButtons()) EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(prompts().size(), 1u);
    // After the declined prompt no retry search is left running.
    EXPECT_FALSE(testAccess(main).search(P::Orbisk).running());
}

TEST_F(ProgramSearch, TheMenusFollowOrbiskAndLumericOnly) {
    // Each case says which of the three programs are installed and whether the menus must end up
    // enabled. The rows show the menus need both Orbisk and Lumeric, while Quenta only changes its
    // own location.
    struct Case {
        bool orbisk, lumeric, quenta;
        bool enabled;
    } cases[] = {
        {true, true, true, true},   {true, true, false, true},   {false, true, true, false},
        {true, false, true, false}, {false, false, true, false},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case needs a fresh window on its own suite folder, numbered suite0, suite1 and so
        // on, so the trees do not mix.
        main.reset();
        const QString name = QString("suite%1").arg(n++);
        suite = folder(name);
        std::vector<ProgramId> missing;
        if (!c.orbisk) missing.push_back(P::Orbisk);
        if (!c.lumeric) missing.push_back(P::Lumeric);
        if (!c.quenta) missing.push_back(P::Quenta);
        installSuite(env.tree(), name, missing);
        MainWindow& main = startAndWait();
        const std::string label = name.toStdString();
        EXPECT_EQ(main.shellMenu->isEnabled(), c.enabled) << label;
        EXPECT_EQ(main.shortcutsMenu->isEnabled(), c.enabled) << label;
        EXPECT_EQ(testAccess(main).programLocation(P::Quenta) == notFound(P::Quenta), !c.quenta)
            << label;
        for (QToolButton* button : testAccess(main).toolButtons()) EXPECT_TRUE(button->isEnabled());
    }
}

TEST_F(ProgramSearch, ConfirmedRetryOnAnotherFolderFindsItWithNewProgress) {
    installSuite(env.tree(), "suite", {P::Orbisk});
    installProgram(env.tree(), P::Orbisk, "other/Sub");
    const QString other = folder("other");
    // One answer is queued, which confirms the prompt with the other folder, where Orbisk lies in
    // Sub.
    env.dialogs().inputAnswers = {{true, other}};
    MainWindow& main = start();
    auto progress = recordProgress(main, P::Orbisk);
    // The gate has seen Orbisk not found by the time it is asked about.
    std::optional<bool> menusAtPrompt;
    // Runs when the prompt opens: it marks where the retry's progress will begin and records the
    // menu state at that moment.
    env.dialogs().onShown = [&](const ScriptedDialogs::Shown&) {
        progress->mark = progress->texts.size();
        menusAtPrompt = main.shellMenu->isEnabled();
    };
    ASSERT_TRUE(waitForSearches());

    ASSERT_EQ(prompts().size(), 1u);
    EXPECT_EQ(prompts()[0].value, suite);
    EXPECT_EQ(testAccess(main).programLocation(P::Orbisk), other + native("Sub/"));
    // Only the texts logged after the prompt opened, which is the retry's walk of the other
    // folder.
    const QStringList retry = progress->sinceMark();
    EXPECT_TRUE(retry.contains(searching(other + native("Sub/"))));
    for (const QString& text : retry) EXPECT_TRUE(text.startsWith("Searching in " + other));
    EXPECT_EQ(testAccess(main).fileVersionText(P::Orbisk), "1.5.0.13");
    // Evaluated again once the new search found the program.
    EXPECT_TRUE(main.shellMenu->isEnabled());
    EXPECT_TRUE(main.shortcutsMenu->isEnabled());
    // The menus were still off when the prompt opened and were turned on once the retry found
    // Orbisk.
    EXPECT_EQ(menusAtPrompt, std::optional<bool>(false));
}

TEST_F(ProgramSearch, RetryTextIsUsedExactlyAsEnteredAndFailuresPromptAgain) {
    installSuite(env.tree(), "suite", {P::Orbisk});
    installProgram(env.tree(), P::Orbisk, "other");
    folder("empty");
    const QString nowhere = env.tree().absolute("nowhere");  // no separator, no folder
    const QString list = env.tree().absolute("empty") + ";" + env.tree().absolute("other");
    // The first answer names a folder that does not exist and lacks a separator. The second is a
    // semicolon-separated list of two folders, of which only other holds Orbisk.
    env.dialogs().inputAnswers = {{true, nowhere}, {true, list}};
    MainWindow& main = startAndWait();

    const auto shown = prompts();
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].value, suite);
    // The second prompt offers the text last entered, not the suite folder.
    EXPECT_EQ(shown[1].value, nowhere);  // the folder last searched, as entered
    for (const auto& prompt : shown) EXPECT_EQ(prompt.caption, "ORBISK.exe not found");
    // Dirs keeps the list exactly as typed, with no separators added.
    EXPECT_EQ(testAccess(main).search(P::Orbisk).Dirs, list.toStdString());
    // The search adds the separator the entered text lacks.
    EXPECT_EQ(testAccess(main).programLocation(P::Orbisk),
              env.tree().absolute("other") + QDir::separator());
    EXPECT_TRUE(main.shellMenu->isEnabled());
}

// One prompt at a time: a search that ends without a match while another
// program's prompt is open waits for it to close, while the other searches
// go on.
TEST_F(ProgramSearch, WhileAPromptIsOpenTheOtherSearchesGoOnAndTheirPromptsWait) {
    installSuite(env.tree(), "suite", {P::Orbisk, P::Lumeric, P::Mirondel});
    // Mirondel lies one level down in Player, so its search is still walking when Orbisk's prompt
    // opens.
    installProgram(env.tree(), P::Mirondel, "suite/Player");
    MainWindow& main = start();
    struct AtPrompt {
        QString mirondelBefore, mirondelAfter;
        bool lumericEnded = false;
        bool lumericPromptInside = false;
    } orbiskPrompt;
    // Counts how many Orbisk prompts are open at once; a Lumeric prompt seen while it is above
    // zero opened inside Orbisk's.
    int depth = 0;
    env.dialogs().onShown = [&](const ScriptedDialogs::Shown& shown) {
        if (shown.caption == "LUMERIC.exe not found") {
            orbiskPrompt.lumericPromptInside = depth > 0;
            return;
        }
        if (shown.caption != "ORBISK.exe not found") return;
        ++depth;
        orbiskPrompt.mirondelBefore = testAccess(main).programLocation(P::Mirondel);
        // What the prompt's own event loop does while it waits for the user.
        QElapsedTimer waited;
        waited.start();
        while (testAccess(main).programLocation(P::Lumeric) != notFound(P::Lumeric) &&
               waited.elapsed() < 5000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        orbiskPrompt.lumericEnded =
            testAccess(main).programLocation(P::Lumeric) == notFound(P::Lumeric);
        // A few more passes let Mirondel's search in Player finish while the prompt is still open.
        for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
        orbiskPrompt.mirondelAfter = testAccess(main).programLocation(P::Mirondel);
        --depth;
    };
    ASSERT_TRUE(waitForSearches());

    // Mirondel was not yet found when Orbisk's prompt opened but was found before it closed, so
    // the searches ran on beneath the prompt.
    EXPECT_NE(orbiskPrompt.mirondelBefore, suite + native("Player/"));
    EXPECT_EQ(orbiskPrompt.mirondelAfter, suite + native("Player/"));
    EXPECT_TRUE(orbiskPrompt.lumericEnded);
    EXPECT_FALSE(orbiskPrompt.lumericPromptInside);
    // Lumeric's prompt came only after Orbisk's had closed, giving two prompts in that order.
    ASSERT_EQ(prompts().size(), 2u);
    EXPECT_EQ(prompts()[0].caption, "ORBISK.exe not found");
    EXPECT_EQ(prompts()[1].caption, "LUMERIC.exe not found");
    // Orbisk's prompt had no queued answer, so Orbisk stays not found and the menus stay off.
    EXPECT_EQ(testAccess(main).programLocation(P::Orbisk), notFound(P::Orbisk));
    EXPECT_FALSE(main.shellMenu->isEnabled());
}

TEST_F(ProgramSearch, CloseWhileAPromptIsOpenEndsTheSearchesThere) {
    installSuite(env.tree(), "suite", {P::Orbisk, P::Lumeric});
    installProgram(env.tree(), P::Orbisk, "other");
    // The queued answer confirms another folder, where Orbisk lies, yet the close below must stop
    // that retry from starting.
    env.dialogs().inputAnswers = {{true, folder("other")}};
    MainWindow& main = start();
    main.show();
    // Closes the window from inside the first prompt to open.
    env.dialogs().onShown = [&](const ScriptedDialogs::Shown&) { main.close(); };
    ASSERT_TRUE(waitForSearches());
    // Extra passes give any late search or prompt the chance to appear before the checks.
    for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();

    ASSERT_EQ(prompts().size(), 1u);  // Lumeric's prompt never comes
    EXPECT_EQ(prompts()[0].caption, "ORBISK.exe not found");
    EXPECT_FALSE(
        testAccess(main).search(P::Orbisk).running());  // the confirmed retry did not start
    EXPECT_EQ(testAccess(main).programLocation(P::Orbisk), notFound(P::Orbisk));
    // Lumeric never reached its not-found text, because its search was ended at close.
    EXPECT_NE(testAccess(main).programLocation(P::Lumeric), notFound(P::Lumeric));
}

}  // namespace
