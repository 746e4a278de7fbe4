/*
 * Checks what each program's version panel shows once the background searches have found its file
 * in a sample suite. The panel shows the location, the file version read from the installed
 * fixture, the file OS, the company name and the last used database built from stored values. The
 * fixtures are copied into a temporary tree with the support helpers. The window is then started,
 * and each test waits for every search before reading the panels through testAccess.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "ui/inventory/ProgramSearchSupport.h"
#include "ui/inventory/VersionPanel.h"

using namespace kestrune;
using namespace kestrune::test;
using platform::RootKey;

namespace {

using P = ProgramId;
using Value = VersionPanel::Value;

class ProgramSearchPanel : public MainWindowTest {};

TEST_F(ProgramSearchPanel, EveryFoundProgramShowsTheVersionOfItsFile) {
    installSuite(env.tree(), "suite");
    MainWindow& main = start();
    ASSERT_TRUE(waitForSearches());
    for (ProgramId id : SuiteCatalogue::searchStartOrder()) {
        const std::string name = SuiteCatalogue::program(id).name;
        // installSuite puts Talvano in the Bin subfolder, so its location ends there, while every
        // other program lies directly in the suite folder.
        EXPECT_EQ(testAccess(main).programLocation(id),
                  id == P::Talvano ? suite + native("Bin/") : suite)
            << name;
        EXPECT_EQ(testAccess(main).fileVersionText(id), fixtureFor(id).fileVersion) << name;
        EXPECT_EQ(testAccess(main).versionPanel(id)->text(Value::FileOs), "Windows") << name;
    }
    EXPECT_EQ(testAccess(main).versionPanel(P::Orbisk)->text(Value::CompanyName), "Nalvor Société");
    EXPECT_TRUE(env.dialogs().shown.empty());
}

// Installed as the search spells it, read as the panel spells it.
TEST_F(ProgramSearchPanel, LetterCaseOfTheInstalledFileDoesNotMatter) {
    install(env.tree(), P::Talvano, "suite/Bin/TALVANO.exe");
    install(env.tree(), P::Lumeric, "suite/lumeric.exe");  // the record is read as LUMERIC.exe
    install(env.tree(), P::Quenta, "suite/Data/QUENTA.EXE");
    MainWindow& main = start();
    ASSERT_TRUE(waitForSearches());
    EXPECT_EQ(testAccess(main).programLocation(P::Talvano), suite + native("Bin/"));
    EXPECT_EQ(testAccess(main).fileVersionText(P::Talvano), "2.0.0.1");
    EXPECT_EQ(testAccess(main).versionPanel(P::Talvano)->text(Value::CompanyName), "Nalvor Inc.");
    EXPECT_EQ(testAccess(main).fileVersionText(P::Lumeric), "4.2.1.0");
    EXPECT_EQ(testAccess(main).programLocation(P::Quenta), suite + native("Data/"));
    EXPECT_EQ(testAccess(main).fileVersionText(P::Quenta), "3.1");
}

// Only the Orbisk panel reads the stored database path and name, so each case rewrites them under
// Orbisk's key.
TEST_F(ProgramSearchPanel, LastUsedDatabaseJoinsPathAndNameAsAPath) {
    installSuite(env.tree(), "suite");
    MainWindow& main = start();
    ASSERT_TRUE(waitForSearches());
    const std::string key = "SOFTWARE\\Nalvor\\ORBISK";
    // Each case writes or leaves out the path and the name and gives the text the panel must show.
    // For example, "/home/u/Data" has no trailing separator, so one is added before "music.db".
    struct Case {
        const char* path;  // null: value missing
        const char* name;
        bool keyExists;
        QString shown;
    } cases[] = {
        {"C:\\Data\\", "music.db", true, "C:\\Data\\music.db"},
        {"/home/u/Data/", "music.db", true, "/home/u/Data/music.db"},
        {"/home/u/Data", "music.db", true,
         "/home/u/Data" + QString(QDir::separator()) + "music.db"},
        {nullptr, "music.db", true, "music.db"},
        {"/home/u/Data/", nullptr, true, "/home/u/Data/"},
        {nullptr, nullptr, false, ""},
    };
    for (const Case& c : cases) {
        // Deleting the key first makes each case start from nothing, so a value written by the
        // previous case cannot leak into this one.
        env.registry().deleteKey(RootKey::LocalMachine, key);
        if (c.keyExists) env.registry().createKey(RootKey::LocalMachine, key);
        if (c.path)
            setStoreString(env.registry(), RootKey::LocalMachine, key, "LastDataBasePath", c.path);
        if (c.name)
            setStoreString(env.registry(), RootKey::LocalMachine, key, "LastDataBase", c.name);
        // Runs the Orbisk search again synchronously, so the panel is refilled from the values
        // just written before it is read.
        searchSynchronously(main, P::Orbisk, suite);
        EXPECT_EQ(testAccess(main).versionPanel(P::Orbisk)->text(Value::LastUsedDb), c.shown)
            << c.shown.toStdString();
    }
    // No case, not even the missing key, may raise an error box.
    EXPECT_TRUE(env.dialogs().texts("error").isEmpty());
}

}  // namespace
