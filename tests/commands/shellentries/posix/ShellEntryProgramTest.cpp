// kestrune --check and --mend as an administrator's script runs them: a
// suite whose entries were added, then moved, with an older copy left
// behind and entries of other programs beside Kestrune's.

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "commands/links/ProgramGroup.h"
#include "commands/links/Shortcuts.h"
#include "commands/shell/DbAssociation.h"
#include "commands/shell/FolderVerbs.h"
#include "support/ProgramRun.h"
#include "support/ReportSupport.h"
#include "support/commands/ShellEntriesFixture.h"

using namespace kestrune;
using namespace kestrune::test;
using platform::RootKey;

namespace {

// Parses the program's standard output as one JSON object. If the output is not a JSON object, Qt
// yields an empty object, so later lookups read as undefined and `toInt()` gives 0.
QJsonObject documentOf(const ProgramRun& run) {
    return QJsonDocument::fromJson(run.out.toUtf8()).object();
}

// The tests expect an empty string here, so an empty result means the schema file accepts the
// JSON.
QString shellEntriesSchemaComplaint(const QString& json) {
    return schemaComplaint(json.toUtf8(), "docs/shell-entries.schema.json");
}

}  // namespace

// Each test starts from the same scene. Entries are added and then made stale by a move. A
// leftover copy is named by one verb. Another program owns the user's .db and a desktop link named
// Vendrix.
class ShellEntryProgram : public ShellEntriesTest {
  protected:
    void SetUp() override {
        ShellEntriesTest::SetUp();
        // Entries must be added before `moveSuite()`, so they still name the old place and go
        // stale. After a move alone there would be nothing to mend.
        addEveryEntry();
        // The suite moved; an older copy of Orbisk stayed, and one verb names it.
        moveSuite();
        setStoreString(env.registry(), RootKey::LocalMachine, "Software\\Nalvor", "Location",
                       installed.toStdString());
        const QString old = layCopy("Old", "orbisk.exe");
        // This verb points at the copy laid under Old rather than at a missing file. The check
        // reports it as `other_copy`, not `stale`.
        setValueIn(ClassesScope::Machine, "Folder\\Shell\\Compare with ORBISK\\Command", "",
                   textValue('"' + old.toStdString() + "\" /c \"%1\""));
        // Another program's .db for this user, and its link of Vendrix's name.
        setValueIn(ClassesScope::User, ".db", "", textValue("Paradox.DB"));
        platform::ShellLinkData notepad;
        notepad.path = layCopy("tools", "notepad.exe").toStdString();
        // This link's target is notepad.exe, so the check judges it foreign. That takes one link
        // out of the count needing a mend.
        ASSERT_TRUE(platform::saveShellLink(vendrixLink().toStdString(), notepad));
    }

    QString vendrixLink() { return QDir::toNativeSeparators(desktop() + "/Vendrix.lnk"); }

    // The XDG variables point config, data and cache inside the test tree. The program's store and
    // its mend backups then land where the test reads them.
    ProgramRun kestrune(const QStringList& arguments) {
        QProcessEnvironment environment = withoutDisplay(env.tree());
        environment.insert("XDG_CONFIG_HOME", env.tree().absolute("config"));
        environment.insert("XDG_DATA_HOME", env.tree().absolute("data"));
        environment.insert("XDG_CACHE_HOME", env.tree().absolute("cache"));
        return runProgram(arguments, environment);
    }
    // Lies beneath the XDG_DATA_HOME given in `kestrune()`. The mend puts one dated folder here
    // for each run that writes.
    QString backups() { return env.tree().absolute("data/kestrune/mends"); }
};

// Exit code 1 means entries need a mend, 0 means none do, and 3 means the store could not be read.
TEST_F(ShellEntryProgram, ChecksMendsAndKeepsAWayBack) {
    const ProgramRun check = kestrune({"--check"});
    EXPECT_EQ(check.exitCode, 1) << check.err.toStdString();
    EXPECT_TRUE(check.out.contains("stale")) << check.out.toStdString();
    EXPECT_TRUE(check.err.contains("Folder verb Compare with ORBISK, every user"))
        << check.err.toStdString();
    EXPECT_TRUE(check.err.contains("kestrune --mend mends them.")) << check.err.toStdString();

    const ProgramRun json = kestrune({"--check", "--format", "json"});
    EXPECT_EQ(json.exitCode, 1);
    EXPECT_EQ(shellEntriesSchemaComplaint(json.out), "") << json.out.toStdString();
    QJsonObject document = documentOf(json);
    // Three verbs, the association, 7 links in each of three places (Vendrix's
    // on the desktop another program's).
    EXPECT_EQ(document["needs_mending"].toInt(), 3 + 1 + 7 * 3 - 1);
    QStringList states;
    for (const QJsonValue& entry : document["entries"].toArray())
        if (entry["kind"] == "verb" && entry["scope"] == "machine")
            states << entry["state"].toString();
    // The machine's verbs in the order the JSON lists them. Only the middle one names the old
    // copy, so it alone is `other_copy`.
    EXPECT_EQ(states, QStringList({"stale", "other_copy", "stale"}));

    // A dry run says what it would write and writes nothing.
    const QByteArray machine = hiveBytes(RootKey::LocalMachine);
    const QByteArray user = hiveBytes(RootKey::CurrentUser);
    const QByteArray orbiskLink = readFile(QDir::toNativeSeparators(desktop() + "/Orbisk.lnk"));
    // A dry run leaves the entries stale, so it still exits 1, just like `--check`.
    const ProgramRun dry = kestrune({"--mend", "--dry-run"});
    EXPECT_EQ(dry.exitCode, 1) << dry.err.toStdString();
    EXPECT_TRUE(dry.out.contains("Would write")) << dry.out.toStdString();
    EXPECT_EQ(hiveBytes(RootKey::LocalMachine), machine);
    EXPECT_EQ(hiveBytes(RootKey::CurrentUser), user);
    EXPECT_EQ(readFile(QDir::toNativeSeparators(desktop() + "/Orbisk.lnk")), orbiskLink);
    // A dry run must not create even the backups folder.
    EXPECT_FALSE(QDir(backups()).exists());

    const QByteArray vendrix = readFile(vendrixLink());
    const ProgramRun mend = kestrune({"--mend", "--format", "json"});
    EXPECT_EQ(mend.exitCode, 0) << mend.err.toStdString();
    EXPECT_EQ(mend.err, "");
    EXPECT_EQ(shellEntriesSchemaComplaint(mend.out), "") << mend.out.toStdString();
    document = documentOf(mend);
    EXPECT_EQ(document["needs_mending"].toInt(), 0);
    // Every entry that needed a mend is listed as mended: 24, the same count as before.
    EXPECT_EQ(document["mended"].toArray().size(), 3 + 1 + 7 * 3 - 1);
    const QString backup = document["backup"].toString();
    EXPECT_TRUE(backup.startsWith(backups())) << backup.toStdString();
    for (const QJsonValue& entry : document["entries"].toArray()) {
        // Foreign entries belong to another program and are left alone. Absent ones were never
        // written in that scope.
        const bool othersOrUnused = entry["state"] == "foreign" || entry["state"] == "absent";
        EXPECT_TRUE(entry["state"] == "right" || othersOrUnused)
            << entry["where"].toString().toStdString() << ": "
            << entry["state"].toString().toStdString();
    }
    EXPECT_EQ(text(RootKey::CurrentUser, kClasses + ".db"), "Paradox.DB");
    EXPECT_EQ(readFile(vendrixLink()), vendrix);

    // Nothing left to do, and it says so.
    const QByteArray mended = hiveBytes(RootKey::LocalMachine);
    const ProgramRun again = kestrune({"--mend"});
    EXPECT_EQ(again.exitCode, 0) << again.err.toStdString();
    EXPECT_TRUE(again.out.startsWith("Nothing to mend")) << again.out.toStdString();
    EXPECT_EQ(hiveBytes(RootKey::LocalMachine), mended);
    // Exactly one backup folder exists. The first mend made it, and the mend with nothing to do
    // kept none.
    EXPECT_EQ(QDir(backups()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(), 1);
    const ProgramRun clean = kestrune({"--check"});
    EXPECT_EQ(clean.exitCode, 0);
    EXPECT_EQ(clean.err, "");

    // The store tool imports the backup as it stands: every value back.
    QProcess tool;
    // The tool receives the same XDG_CONFIG_HOME as `kestrune()`, so it imports into the store the
    // test reads.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_CONFIG_HOME", env.tree().absolute("config"));
    tool.setProcessEnvironment(environment);
    // Importing the backup restores the hives to their bytes from before the dry run. The dry run
    // wrote nothing, so these are also the bytes from before the mend.
    tool.start(QStringLiteral(KESTRUNE_REG_PATH), {"import", backup + "/registry.reg"});
    ASSERT_TRUE(tool.waitForFinished(30000));
    EXPECT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
    EXPECT_EQ(hiveBytes(RootKey::LocalMachine), machine);
    EXPECT_EQ(hiveBytes(RootKey::CurrentUser), user);
}

// A store that does not parse is an error: nothing is judged, nothing written.
TEST_F(ShellEntryProgram, AStoreThatCannotBeReadEndsWithThree) {
    // The user's hive is overwritten with text that does not parse. Both commands must end with
    // code 3, print nothing on standard output, and leave no backup folder.
    QFile hive(QString::fromStdString(env.registry().hiveFile(RootKey::CurrentUser)));
    ASSERT_TRUE(hive.open(QIODevice::WriteOnly | QIODevice::Truncate));
    hive.write("not a registry file");
    hive.close();
    for (const QStringList& arguments : {QStringList{"--check"}, QStringList{"--mend"}}) {
        const ProgramRun run = kestrune(arguments);
        EXPECT_EQ(run.exitCode, 3) << arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains("could not be read")) << run.err.toStdString();
        EXPECT_EQ(run.out, "");
    }
    EXPECT_FALSE(QDir(backups()).exists());
}
