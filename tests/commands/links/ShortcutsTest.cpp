/*
 * Tests the Put on my Desktop and Put in Quick Launch sub-menus. Each test runs menu captions
 * through putLinks and then checks the .lnk files written, the new History lines and the dialogs
 * shown. kItems lists every row the menus offer. The fixture's places table gives, for each menu,
 * its ShortcutPlace, a folder getter and a member pointer to the Item field holding that menu's
 * History line. Most tests call ready() and placeSuite() before the first command, and the tests
 * that loop over several setups call context.reset() between them so that each setup starts
 * afresh.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <algorithm>
#include <functional>

#include "commands/links/LinkCommandFixture.h"
#include "commands/links/ShellFolders.h"
#include "support/BackEndFixtures.h"
#include "support/LnkInfo.h"

using namespace kestrune;
using namespace kestrune::test;

namespace {

using Item = LinkRow;
using P = ProgramId;

// Every item of the two link sub-menus: the suite programs' rows, and
// Kestrune's own.
const std::vector<Item> kItems = [] {
    // Copies the shared link rows into a vector so that Kestrune's own row can be appended after
    // them.
    std::vector<Item> items(linkRows().begin(), linkRows().end());
    // Kestrune's row has no program search behind it, so its missing-program text stays empty;
    // NoShellFolderBehavesAsMissingForEveryItem relies on that to leave it out of the expected
    // messages.
    items.push_back({"&Maintenance Program", P::Kestrune, "", "Kestrune.lnk", "",
                     "Kestrune program", "Kestrune program put on desktop",
                     "Kestrune program put in Quick Launch"});
    return items;
}();

// Kestrune's row is the only one whose link points at the running executable rather than at a
// found program, so the expected target and start folder branch on this.
bool isSuiteProgram(const Item& item) {
    return item.program != ProgramId::Kestrune;
}

class Shortcuts : public LinkCommandTest {
  protected:
    // One row per sub-menu, so the same test body can check both places in a loop.
    struct Place {
        const char* menu;
        ShortcutPlace place;
        // A getter rather than a stored path, so the folder is read each time it is used.
        std::function<QString()> folder;
        // Picks which History line a row yields on this menu; for the desktop row,
        // item.*place.line reads item.desktopLine.
        const char* Item::*line;
        const char* allLine;
    };
    // The order matters: places[0] is the desktop and places[1] is Quick Launch, and several tests
    // index them that way.
    const std::vector<Place> places{
        {"Put on my Desktop", ShortcutPlace::Desktop, [this] { return desktop(); },
         &Item::desktopLine, "All items have been placed on desktop"},
        {"Put in Quick Launch", ShortcutPlace::QuickLaunch, [this] { return quickLaunch(); },
         &Item::quickLaunchLine, "All items have been placed in Quick Launch area"},
    };

    // Only place.place reaches putLinks; the menu text serves traces alone.
    void run(const Place& place, const char* caption) { putLinks(place.place, caption); }
    // For a suite program the target is its found folder plus its file name, as in moved +
    // "orbisk.exe" below; Kestrune's row targets executable().
    QString expectedTarget(const Item& item) {
        return isSuiteProgram(item) ? folderOf(item.program) + item.fileName : executable();
    }
    // Suite links start in their own program's folder; Kestrune's row starts in the folder the
    // paths service reports for the executable.
    QString expectedStartFolder(const Item& item) {
        return isSuiteProgram(item)
                   ? folderOf(item.program)
                   : QString::fromStdString(env.services().paths().executableFolder());
    }
    // The trace names the link file in any failure. The ASSERT returns only from this helper, so a
    // missing link still lets the calling loop go on to the next item.
    void expectLink(const QString& file, const Item& item) {
        SCOPED_TRACE(file.toStdString());
        const auto link = readLink(file);
        ASSERT_TRUE(link.has_value());
        EXPECT_EQ(QString::fromStdString(link->path), expectedTarget(item));
        EXPECT_EQ(QString::fromStdString(link->description), item.description);
        EXPECT_EQ(QString::fromStdString(link->workingDirectory), expectedStartFolder(item));
    }
    // Builds the expected sorted list of link names for the rows the predicate keeps. Kestrune's
    // row is included whenever the predicate accepts it.
    QStringList suiteLinks(const std::function<bool(const Item&)>& keep) const {
        QStringList files;
        for (const Item& item : kItems)
            if (keep(item)) files << item.linkName;
        // Sorted so the list compares equal with linkFiles, whose results these tests expect in
        // alphabetical order.
        files.sort();
        return files;
    }
};

}  // namespace

TEST_F(Shortcuts, EveryItemWritesItsLinkAndSelectsItsHistoryLine) {
    ready();
    placeSuite();
    for (const Place& place : places) {
        for (const Item& item : kItems) {
            SCOPED_TRACE(std::string(place.menu) + " > " + item.caption);
            run(place, item.caption);
            expectLink(place.folder() + QDir::separator() + item.linkName, item);
            // QStringList::value returns an empty string when the index is out of range, so an
            // empty History fails this comparison instead of crashing.
            EXPECT_EQ(newHistory().value(newHistory().size() - 1), item.*place.line);
            EXPECT_TRUE(lastLineSelected());
        }
    }
    // One History line per item per menu: with both places the total is twice the row count.
    EXPECT_EQ(newHistory().size(), 2 * std::size(kItems));
    EXPECT_TRUE(env.dialogs().shown.empty());
}

// What the user reads, word for word: the History lines differ between the
// programs, and a missing program's message spells its file as it always did.
TEST_F(Shortcuts, EachItemSaysItsOwnWords) {
    ready();
    placeSuite();
    // Vendrix is missing, so the later &Vendrix command must give only its message, with no
    // History line and no link.
    setMissing(P::Vendrix);
    putLinks(ShortcutPlace::Desktop, "&ORBISK");
    putLinks(ShortcutPlace::QuickLaunch, "&Lumeric");
    putLinks(ShortcutPlace::Desktop, "&Maintenance Program");
    putLinks(ShortcutPlace::Desktop, "&Vendrix");
    EXPECT_EQ(newHistory(),
              QStringList({"Orbisk program put on desktop", "Lumeric put in Quick Launch",
                           "Kestrune program put on desktop"}));
    // Only the Vendrix command shows a dialog; the other three commands succeed silently.
    EXPECT_EQ(env.dialogs().texts("message"), QStringList{"Vendrix.EXE not found!"});
    EXPECT_EQ(linkFiles(desktop()), QStringList({"Kestrune.lnk", "Orbisk.lnk"}));
    EXPECT_EQ(linkFiles(quickLaunch()), QStringList{"Lumeric.lnk"});
}

TEST_F(Shortcuts, MissingProgramShowsItsMessageAndWritesNothing) {
    ready();
    // placeSuite is not called, so every suite program is missing.
    setAllMissing();
    QStringList expected;
    for (const Place& place : places) {
        for (const Item& item : kItems) {
            // Kestrune's row needs no found program and would succeed, so it is skipped.
            if (!isSuiteProgram(item)) continue;
            run(place, item.caption);
            expected << item.missingMessage;
        }
    }
    EXPECT_EQ(env.dialogs().texts("message"), expected);
    // The dialog count equals the message count, so no question or error is shown besides the
    // messages.
    EXPECT_EQ(env.dialogs().shown.size(), std::size_t(expected.size()));
    EXPECT_TRUE(newHistory().isEmpty());
    EXPECT_TRUE(linkFiles(desktop()).isEmpty());
    EXPECT_TRUE(linkFiles(quickLaunch()).isEmpty());
}

// Without a shell folder the found programs get their not-found message;
// Kestrune's own item and "&All" do nothing at all. A store the user may not
// write is not seeded either.
TEST_F(Shortcuts, NoShellFolderBehavesAsMissingForEveryItem) {
    // Each entry names a store setup and prepares it; the single entry writes the shell folders'
    // key with no values in it.
    const std::vector<std::pair<const char*, std::function<void()>>> stores{
        {"key without values", [this] { setShellFolders({}); }},
    };
    for (const auto& [what, prepare] : stores) {
        SCOPED_TRACE(what);
        prepare();
        // The folders exist, so any link that were written would show up in linkFiles and fail the
        // checks below.
        QDir().mkpath(desktop());
        QDir().mkpath(quickLaunch());
        // A read-only store keeps the empty key from being filled in with values.
        makeUserStoreReadOnly();
        ready();
        placeSuite();
        QStringList expected;
        for (const Place& place : places) {
            for (const Item& item : kItems) {
                run(place, item.caption);
                // Only rows with a missing-program text add a message; Kestrune's row, whose text
                // is empty, adds none.
                if (*item.missingMessage) expected << item.missingMessage;
            }
            // The &All command, run once per place, adds no message of its own.
            run(place, "&All");
        }
        EXPECT_EQ(env.dialogs().texts("message"), expected);
        EXPECT_TRUE(env.dialogs().texts("error").isEmpty());
        EXPECT_TRUE(newHistory().isEmpty());
        EXPECT_TRUE(linkFiles(desktop()).isEmpty());
        EXPECT_TRUE(linkFiles(quickLaunch()).isEmpty());
        // Resets the context and the dialogs and makes the store writable again, so the next setup
        // and the later tests start from a writable store.
        context.reset();
        env.dialogs().shown.clear();
        makeUserStoreWritable();
    }
}

// A standard user may read the shell folders' key without changing it: the
// links go where it says.
TEST_F(Shortcuts, ShellFoldersTheUserMayOnlyReadAreRead) {
    // The values are seeded before the store is made read-only, so the command only has to read
    // them.
    setShellFolders({{"Desktop", desktop()}, {"AppData", appData()}, {"Programs", programs()}});
    QDir().mkpath(desktop());
    makeUserStoreReadOnly();
    ready();
    placeSuite();
    // Runs the desktop menu's &ORBISK item.
    run(places[0], "&ORBISK");
    EXPECT_TRUE(env.dialogs().shown.empty());
    EXPECT_EQ(linkFiles(desktop()), QStringList{"Orbisk.lnk"});
    EXPECT_EQ(newHistory(), QStringList{"Orbisk program put on desktop"});
    makeUserStoreWritable();
}

// "&All" writes Kestrune's link and those of the programs found, and its
// line says "All items…" only when none was left out; otherwise it names
// the programs not placed.
TEST_F(Shortcuts, AllWritesTheFoundProgramsAndNamesThoseLeftOut) {
    struct Case {
        const char* name;
        std::vector<ProgramId> missing;
        const char* desktopLine;
        const char* quickLaunchLine;
    };
    const Case cases[] = {
        {"none missing",
         {},
         "All items have been placed on desktop",
         "All items have been placed in Quick Launch area"},
        {"one missing",
         {P::Vendrix},
         "Not all items have been placed on desktop: Vendrix was not found",
         "Not all items have been placed in Quick Launch area: Vendrix was not found"},
        {"three missing",
         {P::Quenta, P::Sleevit, P::Vendrix},
         "Not all items have been placed on desktop: Sleevit, Vendrix and Quenta were not found",
         "Not all items have been placed in Quick Launch area: Sleevit, Vendrix and Quenta were "
         "not found"},
        {"every one missing",
         {P::Orbisk, P::Sleevit, P::Talvano, P::Lumeric, P::Vendrix, P::Quenta},
         "Not all items have been placed on desktop: Orbisk, Sleevit, Talvano, Lumeric, Vendrix "
         "and Quenta were not found",
         "Not all items have been placed in Quick Launch area: Orbisk, Sleevit, Talvano, "
         "Lumeric, Vendrix and Quenta were not found"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ready();
        placeSuite();
        for (ProgramId id : c.missing) setMissing(id);
        // Kestrune's program id is never in a missing list, so its row always counts as placed.
        const auto placed = [&c](const Item& item) {
            return std::find(c.missing.begin(), c.missing.end(), item.program) == c.missing.end();
        };
        for (const Place& place : places) {
            SCOPED_TRACE(place.menu);
            run(place, "&All");
            const QString folder = place.folder();
            // The exact file list, so &All must neither skip a found program nor write a link for
            // a missing one.
            EXPECT_EQ(linkFiles(folder), suiteLinks(placed));
            // Each link starts in its own target's folder, not in Kestrune's.
            for (const Item& item : kItems)
                if (placed(item)) expectLink(folder + QDir::separator() + item.linkName, item);
            EXPECT_TRUE(lastLineSelected());
        }
        // Each &All run adds exactly one History line: the desktop line, then the Quick Launch
        // line.
        EXPECT_EQ(newHistory(), QStringList({c.desktopLine, c.quickLaunchLine}));
        EXPECT_TRUE(env.dialogs().shown.empty());
        // Removes the links so that the next case's exact file list is not polluted by this case's
        // files.
        for (const Place& place : places)
            for (const QString& file : linkFiles(place.folder()))
                QFile::remove(place.folder() + QDir::separator() + file);
        context.reset();
    }
}

// A search still running has no folder to link: each item that needs it
// names the program, "&All" names every such program at once, and nothing
// is written. A program not found is skipped by "&All" as before.
TEST_F(Shortcuts, CommandDuringTheSearchNamesTheProgramAndWritesNothing) {
    ready();
    placeSuite();
    // Orbisk and Quenta are still being searched, while Vendrix has been searched and not found.
    setSearching(ProgramId::Orbisk);
    setSearching(ProgramId::Quenta);
    setNotFound(ProgramId::Vendrix);
    for (const Place& place : places) {
        SCOPED_TRACE(place.menu);
        // Dialogs are cleared for each place, so each run of three commands is checked on its own.
        env.dialogs().shown.clear();
        run(place, "&ORBISK");
        run(place, "&Quenta");
        // &All shows one message that joins the two searching programs' texts with a newline. It
        // writes no link at all, not even for found programs, and says nothing about Vendrix.
        run(place, "&All");
        EXPECT_EQ(env.dialogs().texts("message"),
                  QStringList({"ORBISK is still being searched", "Quenta is still being searched",
                               "ORBISK is still being searched\nQuenta is still being searched"}));
        EXPECT_TRUE(linkFiles(place.folder()).isEmpty());
        // Those found are linked all the same.
        run(place, "&Sleevit");
        EXPECT_EQ(linkFiles(place.folder()), QStringList{"Sleevit.lnk"});
    }
    EXPECT_EQ(newHistory(), QStringList({"Sleevit program put on desktop",
                                         "Sleevit program put in Quick Launch"}));
}

TEST_F(Shortcuts, SameCommandTwiceWritesTheLinkAgainWithoutAWord) {
    ready();
    placeSuite();
    run(places[0], "&ORBISK");
    // A second folder the program is then said to be found in.
    const QString moved = env.tree().mkdir("moved") + QDir::separator();
    setFound(ProgramId::Orbisk, moved.toStdString());
    // Running the same item again overwrites the existing link without any question, so the link
    // now points into the moved folder.
    run(places[0], "&ORBISK");
    EXPECT_EQ(QString::fromStdString(readLink(desktop() + "/Orbisk.lnk")->path),
              moved + "orbisk.exe");
    EXPECT_EQ(newHistory(),
              QStringList({"Orbisk program put on desktop", "Orbisk program put on desktop"}));
    EXPECT_TRUE(env.dialogs().shown.empty());
}

// The file on disk is spelt differently from the name the link uses.
TEST_F(Shortcuts, LnkInfoReadsTheLinkToAFileSpeltInOtherCase) {
    ready();
    placeSuite();
    // The file is created in upper case, while the link is written for the name the program row
    // uses.
    const QString onDisk = env.tree().file("tools/TALVANO.exe", "MZ-talvano");
    run(places[1], "&Talvano");
    const auto info = runLnkInfo(quickLaunch() + "/Talvano.lnk");
    // The message shows when lnkinfo could not read the link.
    ASSERT_TRUE(info.has("Local path")) << "lnkinfo did not read the link";
    EXPECT_EQ(info["Description"], "Talvano");
    EXPECT_EQ(info["Working directory"], folderOf(ProgramId::Talvano));
    // Wine's link object records the target as named and without its size.
    if (!linkObjectRecordsTargetFacts()) GTEST_SKIP() << "the system's link object does not";
    EXPECT_EQ(info["Local path"], onDisk);
    // The size is that of the ten characters "MZ-talvano" written into the file.
    EXPECT_EQ(info["File size"], "10 bytes");
}

// A link that cannot be saved ends the command with an error that names it;
// links written before it stay and no history line claims success.
TEST_F(Shortcuts, LinkThatCannotBeSavedEndsTheCommand) {
    // place indexes places; failing is the link name the error must mention; kept lists the links
    // expected to remain in the folder.
    struct Case {
        const char* what;
        std::function<void()> prepare;
        int place;
        const char* caption;
        const char* failing;
        QStringList kept;
    };
    const std::vector<Case> cases{
        {"Quick Launch folder missing",
         [this] { ASSERT_TRUE(QDir(quickLaunch()).removeRecursively()); },
         1,
         "&ORBISK",
         "Orbisk.lnk",
         {}},
        {"desktop folder missing",
         [this] { ASSERT_TRUE(QDir(desktop()).removeRecursively()); },
         0,
         "&Maintenance Program",
         "Kestrune.lnk",
         {}},
        {"a folder in the way of one link",
         [this] { QDir().mkpath(desktop() + "/Sleevit.lnk"); },
         0,
         "&All",
         "Sleevit.lnk",
         {"Kestrune.lnk", "Orbisk.lnk"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Removing home and appData and calling freshProfile gives each case newly created
        // folders, before its prepare step breaks one of them.
        QDir(env.tree().absolute("home")).removeRecursively();
        QDir(appData()).removeRecursively();
        freshProfile();
        ready();
        placeSuite();
        c.prepare();
        const QString folder = places[c.place].folder();
        run(places[c.place], c.caption);
        // The error names the full path of the link that failed, built from the folder getter.
        EXPECT_EQ(env.dialogs().texts("error"),
                  QStringList{"Could not save the shortcut file '" + folder + QDir::separator() +
                              c.failing + "'."});
        EXPECT_TRUE(env.dialogs().texts("message").isEmpty());
        // No History line at all, even though &All in the third case wrote two links before it
        // failed.
        EXPECT_TRUE(newHistory().isEmpty());
        // In the third case, Kestrune.lnk and Orbisk.lnk were written before the failing
        // Sleevit.lnk, and they remain.
        EXPECT_EQ(linkFiles(folder), c.kept);
        context.reset();
    }
}
