/*
 * Spoils the registry's hive file in two ways and checks that the main window then reports one
 * error, keeps the suite folder empty, marks every program as not searched and disables the shell
 * menu. Both cases run in one loop on a single fixture, so each iteration ends by closing the
 * window, resetting the fixture's main pointer and removing whatever replaced the hive.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QFile>
#include <functional>

#include "support/ui/MainWindowFixture.h"
#include "ui/inventory/VersionPanel.h"

using namespace kestrune;
using namespace kestrune::test;
using platform::RootKey;

namespace {

// One way to spoil the store: name labels the trace and its first letter picks the case's folder;
// spoil receives the hive file's path.
struct UnreadableStoreCase {
    const char* name;
    std::function<void(const QString& hive)> spoil;
};

}  // namespace

class UnreadableStore : public MainWindowTest {};

// A store that cannot be read keeps the suite folder from the window: it
// says so once, searches nothing (a search from the root would show another
// suite on the machine as the user's), asks nothing, and points to Change
// Sonavel Path.
TEST_F(UnreadableStore, TheWindowSaysSoOnceAndSearchesNothing) {
    const UnreadableStoreCase cases[] = {
        {"a folder in its place",
         [](const QString& hive) {
             // A directory at the hive's path means the store cannot be opened as a file at all.
             QFile::remove(hive);
             ASSERT_TRUE(QDir().mkpath(hive));
         }},
        {"random bytes",
         [](const QString& hive) {
             QFile file(hive);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             QByteArray bytes;
             // 512 bytes from a fixed formula, so every run writes the same content and it is not
             // a readable store.
             for (int i = 0; i < 512; ++i) bytes.append(char((i * 7919 + 13) % 256));
             file.write(bytes);
         }},
    };
    for (const UnreadableStoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A suite where the store said it was, and a program the searches
        // would find from anywhere above it.
        const QString folder = QString("suite-%1").arg(QLatin1Char(c.name[0]));
        suite = env.tree().mkdir(folder) + QDir::separator();
        env.tree().file(folder + "/orbisk.exe", "MZ");
        // The Location is written before the hive is spoiled, so the setting sits on disk but can
        // no longer be read.
        setStoreString(env.registry(), RootKey::LocalMachine, "Software\\Nalvor", "Location",
                       suite.toStdString());
        const QString hive = QString::fromStdString(env.registry().hiveFile(RootKey::LocalMachine));
        c.spoil(hive);
        // Clears boxes recorded by the previous case so the counts below refer to this start
        // alone.
        env.dialogs().shown.clear();

        MainWindow& main = start(MakerKey::Absent);
        const QStringList errors = env.dialogs().texts("error");
        ASSERT_EQ(errors.size(), 1) << errors.join("\n---\n").toStdString();
        EXPECT_TRUE(errors.front().startsWith(
            "The registry store could not be read and is left as it is:\n" + hive))
            << errors.front().toStdString();
        EXPECT_TRUE(errors.front().endsWith(
            "\nThe Sonavel folder is kept there, so Kestrune has searched for nothing. Choose the "
            "folder with File \u203A Change Sonavel Path (F8), or mend the store and start "
            "Kestrune again."))
            << errors.front().toStdString();
        EXPECT_TRUE(env.dialogs().texts("message").isEmpty());

        // Waits up to 2000 for searches; none should be running afterwards, and every program is
        // checked one by one.
        EXPECT_TRUE(waitForSearches(2000));
        for (ProgramId id : SuiteCatalogue::searchStartOrder()) {
            SCOPED_TRACE(SuiteCatalogue::program(id).name);
            EXPECT_FALSE(testAccess(main).search(id).running());
            EXPECT_TRUE(main.programState(id).notFound());
            EXPECT_EQ(testAccess(main).programLocation(id),
                      "Not searched: the registry store could not be read.");
        }
        EXPECT_TRUE(env.dialogs().texts("input").isEmpty());
        EXPECT_TRUE(historyLines().contains("Not searched: the registry store could not be read."));
        EXPECT_FALSE(main.shellMenu->isEnabled());
        EXPECT_TRUE(main.suiteFolder().empty());
        EXPECT_EQ(main.commandAction(MainWindow::Command::ChangeSonavelPath)->text(),
                  "Change Sonavel Path...");
        main.close();
        // Resetting main lets the next case call start on a clean fixture.
        this->main.reset();
        QFile::remove(hive);
        // Removes either a file or a directory, whichever the case left at the hive's path.
        QDir(hive).removeRecursively();
    }
}
