/*
 * Runs scripts/sample-suite.sh through bash, with XDG_CONFIG_HOME set to the test's config folder
 * and KESTRUNE_REG set to this build's tool, then checks both the store the script writes and what
 * the main window finds afterwards. The fixture's helpers read single strings from the
 * LocalMachine store and the hive file as text. The tests cover a fresh layout that the program
 * then searches, the accessible name and value of every label, a second run over an existing store
 * that replaces only Location, and a hive file that is not a store, which the script refuses to
 * change.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QDir>
#include <QFile>
#include <QProcess>

#include "support/StoreText.h"
#include "ui/inventory/PlayerPanel.h"
#include "ui/inventory/ProgramSearchSupport.h"
#include "ui/inventory/VersionPanel.h"
#include "ui/widgets/PanelLabels.h"

using namespace kestrune;
using namespace kestrune::test;
using platform::RootKey;

namespace {

using P = ProgramId;

// scripts/sample-suite.sh, run against the test's own store with the
// kestrune-reg of this build: the script never looks for one, nor builds it.
class SampleSuiteScript : public MainWindowTest {
  protected:
    // Holds the script's exit code together with everything it wrote to standard error.
    struct Outcome {
        int exitCode;
        QString errors;
    };

    Outcome runScript(const QString& folder) {
        QProcess script;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Setting XDG_CONFIG_HOME to the test's config folder makes the script write to the test's
        // own store, not the user's.
        environment.insert("XDG_CONFIG_HOME", env.tree().absolute("config"));
        environment.insert("KESTRUNE_REG", QStringLiteral(KESTRUNE_REG_PATH));
        script.setProcessEnvironment(environment);
        script.start("bash",
                     {QStringLiteral(KESTRUNE_SOURCE_DIR) + "/scripts/sample-suite.sh", folder});
        // If the script runs past 30 seconds, the expectation fails, and the exit code and errors
        // are still returned.
        EXPECT_TRUE(script.waitForFinished(30000));
        return {script.exitCode(), QString::fromLocal8Bit(script.readAllStandardError())};
    }

    std::string stored(const std::string& key, const std::string& name) {
        return storeString(env.registry(), RootKey::LocalMachine, key, name);
    }

    QString hiveFile() {
        return QString::fromStdString(env.registry().hiveFile(RootKey::LocalMachine));
    }

    // Turns the raw hive file into the text form used in comparisons.
    QByteArray hiveText() { return storeText(readFile(hiveFile())); }
};

TEST_F(SampleSuiteScript, LaysOutTheSuiteAndPointsKestruneAtIt) {
    const QString folder = env.tree().absolute("sample");
    const Outcome outcome = runScript(folder);
    ASSERT_EQ(outcome.exitCode, 0) << outcome.errors.toStdString();
    // A valid hive starts with the editor header, a blank line written with CRLF endings, and then
    // a key in brackets.
    EXPECT_TRUE(hiveText().startsWith("Windows Registry Editor Version 5.00\r\n\r\n["));
    // The stored Location is the folder followed by a slash.
    EXPECT_EQ(stored("Software\\Nalvor", "Location"), (folder + "/").toStdString());
    EXPECT_TRUE(env.registry().problems().empty());

    // The program then finds every suite program there, each with its own version.
    suite = folder + "/";
    MainWindow& main = start();
    // The searches must finish before any location or version is read.
    ASSERT_TRUE(waitForSearches());
    QStringList versions;
    for (ProgramId id : SuiteCatalogue::searchStartOrder()) {
        // TALVANO is the one program laid out in the Bin folder; every other program sits in the
        // suite folder itself.
        EXPECT_EQ(testAccess(main).programLocation(id), id == P::Talvano ? suite + "Bin/" : suite);
        EXPECT_EQ(testAccess(main).fileVersionText(id), fixtureFor(id).fileVersion);
        versions << testAccess(main).fileVersionText(id);
    }
    versions.removeDuplicates();
    // Seven distinct versions show that each program's file carries its own version, not a shared
    // one.
    EXPECT_EQ(versions.size(), 7);
    EXPECT_TRUE(QFile::exists(suite + "Bin/TALVANO.exe"));
    EXPECT_EQ(testAccess(main).versionPanel(P::Orbisk)->text(VersionPanel::Value::LastUsedDb),
              suite + "Data/music.db");
    // The player that .MP3 files open with.
    EXPECT_EQ(stored("Software\\Classes\\.MP3", ""), "Sonavel.mp3");
    // The play command quotes both the player's path and the file placeholder "%1".
    EXPECT_EQ(stored("Software\\Classes\\Sonavel.mp3\\shell\\Play\\Command", ""),
              ("\"" + suite + "Player/mirondel-player.exe\" \"%1\"").toStdString());
    EXPECT_TRUE(QFile::exists(suite + "Player/mirondel-player.exe"));
    // A run without problems opens no dialog.
    EXPECT_TRUE(env.dialogs().shown.empty());
}

// A screen reader reads every value of every tab: its caption, then its text.
TEST_F(SampleSuiteScript, EveryValueIsReadByAssistiveTechnology) {
    const QString folder = env.tree().absolute("sample");
    ASSERT_EQ(runScript(folder).exitCode, 0);
    suite = folder + "/";
    MainWindow& main = start();
    ASSERT_TRUE(waitForSearches());

    // Every program's version panel and the player panel are checked in one loop.
    QList<QWidget*> panels;
    for (const SuiteProgram& program : SuiteCatalogue::programs())
        panels << testAccess(main).versionPanel(program.id);
    panels << testAccess(main).playerPanel();
    for (QWidget* panel : panels) {
        QStringList captions;
        for (QLabel* label : panel->findChildren<QLabel*>())
            if (isCaptionLabel(label)) captions << label->text().trimmed();
        const QList<ValueLabel*> values = panel->findChildren<ValueLabel*>();
        ASSERT_FALSE(values.isEmpty());
        int filled = 0;
        for (ValueLabel* value : values) {
            QAccessibleInterface* face = QAccessible::queryAccessibleInterface(value);
            ASSERT_NE(face, nullptr);
            const QString name = face->text(QAccessible::Name);
            SCOPED_TRACE(name.toStdString());
            // Every value must have a non-empty name that is one of the panel's captions, apart
            // from the two names that have no caption of their own.
            EXPECT_FALSE(name.isEmpty());
            // Names of values that have no caption of their own.
            EXPECT_TRUE(captions.contains(name) || name == "Folder for writing WMA-files" ||
                        name == "Other copies");
            // Assistive technology reads the label's exact text as its value, in the static text
            // role.
            EXPECT_EQ(face->text(QAccessible::Value), value->text());
            EXPECT_EQ(face->role(), QAccessible::StaticText);
            if (!value->text().trimmed().isEmpty()) ++filled;
        }
        // The program's own file is not in the build folder: only its location shows.
        if (panel != testAccess(main).versionPanel(P::Kestrune)) {
            // Other panels must show more than three non-blank values.
            EXPECT_GT(filled, 3);
        }
    }
    const VersionPanel* orbisk = testAccess(main).versionPanel(P::Orbisk);
    QAccessibleInterface* location =
        QAccessible::queryAccessibleInterface(orbisk->valueLabel(VersionPanel::Value::Location));
    // The accessible name is the caption text, colon included.
    EXPECT_EQ(location->text(QAccessible::Name), "Location:");
    EXPECT_EQ(location->text(QAccessible::Value), suite);
    QAccessibleInterface* version =
        QAccessible::queryAccessibleInterface(orbisk->valueLabel(VersionPanel::Value::FileVersion));
    EXPECT_EQ(version->text(QAccessible::Name), "File version:");
    EXPECT_EQ(version->text(QAccessible::Value), fixtureFor(P::Orbisk).fileVersion);
}

TEST_F(SampleSuiteScript, AnExistingStoreKeepsEverythingButLocation) {
    auto& store = env.registry();
    // Values are written before the script runs, so the test can check which ones survive it.
    setStoreString(store, RootKey::LocalMachine, "Software\\Nalvor", "Location", "/old/");
    setStoreString(store, RootKey::LocalMachine, "Software\\Nalvor\\Sleevit", "Paper", "A4");
    setStoreString(store, RootKey::LocalMachine, "Software\\Classes\\.MP3", "", "mine.mp3");
    setStoreString(store, RootKey::LocalMachine, "SOFTWARE\\Nalvor\\ORBISK", "LastDataBase",
                   "x.db");
    // A name that needs escaping in the file.
    const QString folder = env.tree().absolute("odd \"name\\ here");

    const Outcome outcome = runScript(folder);
    ASSERT_EQ(outcome.exitCode, 0) << outcome.errors.toStdString();
    EXPECT_TRUE(store.problems().empty());
    EXPECT_EQ(stored("Software\\Nalvor", "Location"), (folder + "/").toStdString());
    EXPECT_EQ(stored("Software\\Nalvor\\Sleevit", "Paper"), "A4");
    EXPECT_EQ(stored("Software\\Classes\\.MP3", ""), "mine.mp3");
    EXPECT_EQ(stored("SOFTWARE\\Nalvor\\ORBISK", "LastDataBase"), "x.db");
    // LastDataBasePath is rewritten to the new folder's Data subfolder, while LastDataBase keeps
    // its earlier value.
    EXPECT_EQ(stored("SOFTWARE\\Nalvor\\ORBISK", "LastDataBasePath"),
              (folder + "/Data/").toStdString());
    EXPECT_TRUE(QFile::exists(folder + "/orbisk.exe"));

    // Run again: one Location line, the new one.
    ASSERT_EQ(runScript(folder + "2").exitCode, 0);
    EXPECT_EQ(stored("Software\\Nalvor", "Location"), (folder + "2/").toStdString());
    // After a second run, exactly one Location line is left in the file, holding the new folder.
    EXPECT_EQ(hiveText().count("\"Location\"="), 1);
}

TEST_F(SampleSuiteScript, AFileThatIsNoStoreIsLeftAlone) {
    // The store's folder must exist before a file that is not a store can be written into it.
    QDir().mkpath(QString::fromStdString(env.registry().folder()));
    QFile file(hiveFile());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a registry file\n");
    file.close();
    const Outcome outcome = runScript(env.tree().absolute("sample"));
    // The script fails, says in its errors that nothing was changed, and leaves the file's bytes
    // as they were.
    EXPECT_NE(outcome.exitCode, 0);
    EXPECT_TRUE(outcome.errors.contains("not changed")) << outcome.errors.toStdString();
    EXPECT_EQ(hiveText(), "not a registry file\n");
}

}  // namespace
