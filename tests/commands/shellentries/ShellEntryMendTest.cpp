// A mend writes each stale entry as its add command would, after saving what
// it replaces where importing it puts every byte back.

#include <QFile>

#include "commands/links/ProgramGroup.h"
#include "commands/links/Shortcuts.h"
#include "commands/shell/DbAssociation.h"
#include "commands/shell/FolderVerbs.h"
#include "commands/shellentries/ShellEntryMend.h"
#include "platform/RegImport.h"
#include "support/commands/ShellEntriesFixture.h"

using namespace kestrune;
using namespace kestrune::test;
using platform::RootKey;

namespace {

const QDateTime kNoon(QDate(2026, 12, 14), QTime(12, 0, 5));

}  // namespace

class ShellEntryMend : public ShellEntriesTest {
  protected:
    // Every entry added, then the suite moved: each names a file that is gone.
    void addEverythingThenMove() {
        addEveryEntry();
        moveSuite();
    }
    MendReport mend() { return mendShellEntries(env.services(), entriesToMend(check()), kNoon); }
    // What the mend keeps, read back.
    QString backupFile(const MendReport& report, const QString& name) {
        return QDir(report.backupFolder).filePath(name);
    }
};

TEST_F(ShellEntryMend, MendsWhatWentStaleAndLeavesOtherProgramsAlone) {
    addEverythingThenMove();
    // The user's own .db belongs to another program.
    setValueIn(ClassesScope::User, ".db", "", textValue("Paradox.DB"));
    const QByteArray user = hiveText(RootKey::CurrentUser);
    auto before = check();
    EXPECT_EQ(countNeedingMending(before), 3u + 1u + 6u * 3u);

    const MendReport report = mend();
    EXPECT_TRUE(report.backupProblem.isEmpty()) << report.backupProblem.toStdString();
    EXPECT_EQ(report.doneCount(), 3u + 1u + 6u * 3u);
    EXPECT_EQ(report.failedCount(), 0u);
    // The user's data folder: XDG data on Linux, the local application data
    // on Windows.
    EXPECT_TRUE(report.backupFolder.startsWith(
        QString::fromStdString(env.services().paths().mendBackupFolder)))
        << report.backupFolder.toStdString();
    EXPECT_TRUE(report.backupFolder.endsWith("2026-12-14_12-00-05"));

    const auto after = check();
    EXPECT_EQ(countNeedingMending(after), 0u);
    for (const CheckedEntry& checked : after) {
        SCOPED_TRACE(checked.entry.what().toStdString());
        if (checked.entry.inRegistry() && checked.entry.scope == ClassesScope::User) continue;
        EXPECT_EQ(checked.state, EntryState::Right) << checked.reason.toStdString();
    }
    EXPECT_EQ(find(after, EntryKind::Association, ".db", ClassesScope::User)->state,
              EntryState::Foreign);
    EXPECT_EQ(hiveText(RootKey::CurrentUser), user);  // the shell folders, the .db of another

    // A second mend has nothing to do, and keeps no backup.
    const MendReport again = mend();
    EXPECT_TRUE(again.actions.empty());
    EXPECT_TRUE(again.backupFolder.isEmpty());
}

// Importing the backup and copying the links back puts every byte back.
TEST_F(ShellEntryMend, TheBackupRestoresEveryByte) {
    addEverythingThenMove();
    // What else a key held stays too: a menu text, an older class's extra key.
    setValueIn(ClassesScope::Machine, "Folder\\Shell\\Open in Lumeric", "", textValue("&Lumeric"));
    setValueIn(ClassesScope::Machine, "ORBISK_File\\Shell\\Print\\Command", "",
               otherValue(2, {'x', 0, 0, 0}));
    const QByteArray machine = hiveBytes(RootKey::LocalMachine);
    const QByteArray user = hiveBytes(RootKey::CurrentUser);
    const QString link = QDir::toNativeSeparators(desktop() + "/Sleevit.lnk");
    const QByteArray linkBytes = readFile(link);

    const MendReport report = mend();
    ASSERT_FALSE(report.backupFolder.isEmpty()) << report.backupProblem.toStdString();
    ASSERT_NE(hiveBytes(RootKey::LocalMachine), machine);
    ASSERT_NE(readFile(link), linkBytes);

    const auto imported = platform::importRegText(
        env.registry(), readFile(backupFile(report, "registry.reg")).toStdString());
    ASSERT_TRUE(imported.done) << imported.problem;
    EXPECT_EQ(hiveBytes(RootKey::LocalMachine), machine);
    EXPECT_EQ(hiveBytes(RootKey::CurrentUser), user);

    const QStringList copies = QString::fromUtf8(readFile(backupFile(report, "links.txt")))
                                   .split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(copies.size(), 18);
    for (const QString& line : copies) {
        const QStringList parts = line.split('\t');
        ASSERT_EQ(parts.size(), 2) << line.toStdString();
        QFile::remove(parts[1]);
        ASSERT_TRUE(QFile::copy(backupFile(report, parts[0]), parts[1]));
    }
    EXPECT_EQ(readFile(link), linkBytes);
    EXPECT_TRUE(QFile::exists(backupFile(report, "how-to-undo.txt")));
}

// A standard user: the machine's classes read-only. A stale entry there is
// mended in the user's classes, as the add commands write it, and says so.
TEST_F(ShellEntryMend, MachineEntriesTheUserMayNotChangeAreMendedForTheUser) {
    addEverythingThenMove();
    makeMachineReadOnly();
    const QByteArray machine = hiveBytes(RootKey::LocalMachine);
    const auto chosen = entriesToMend(check());
    const auto verb = std::find_if(chosen.begin(), chosen.end(), [](const CheckedEntry& entry) {
        return entry.entry.kind == EntryKind::Verb;
    });
    ASSERT_NE(verb, chosen.end());
    EXPECT_EQ(verb->mendScope, ClassesScope::User);
    const MendReport report = mendShellEntries(env.services(), chosen, kNoon);
    EXPECT_EQ(report.failedCount(), 0u);
    EXPECT_EQ(hiveBytes(RootKey::LocalMachine), machine);
    EXPECT_TRUE(report.actions.front().writes.contains("HKEY_CURRENT_USER"));
    EXPECT_TRUE(mendHistoryLine(report.actions.front()).contains("for this user only"));
    EXPECT_EQ(countNeedingMending(check()), 0u);
    EXPECT_TRUE(entriesToMend(check()).empty());  // a second mend changes nothing
}

// A write that fails is told for its entry, never as done; the others go on.
TEST_F(ShellEntryMend, AWriteThatFailsIsNeverToldAsDone) {
    addEverythingThenMove();
    makeStoreReadOnly();  // neither the machine's classes nor the user's
    const MendReport report = mend();
    EXPECT_EQ(report.failedCount(), 4u);  // three verbs and the association
    EXPECT_EQ(report.doneCount(), 18u);   // the links
    for (const MendAction& action : report.actions) {
        if (!action.entry.entry.inRegistry()) continue;
        EXPECT_FALSE(action.done);
        EXPECT_TRUE(mendHistoryLine(action).contains("was not mended"))
            << mendHistoryLine(action).toStdString();
    }
}

// Without a place for the backup nothing is written at all.
TEST_F(ShellEntryMend, NoBackupNoWrite) {
    addEverythingThenMove();
    // A file where the backups' folder would be.
    const std::string folder = env.services().paths().mendBackupFolder;
    QDir().mkpath(QString::fromStdString(folder).chopped(1).section(QDir::separator(), 0, -2));
    QFile blocker(QString::fromStdString(folder).chopped(1));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const QByteArray machine = hiveBytes(RootKey::LocalMachine);
    const QByteArray link = readFile(QDir::toNativeSeparators(desktop() + "/Orbisk.lnk"));
    const MendReport report = mend();
    EXPECT_FALSE(report.backupProblem.isEmpty());
    EXPECT_TRUE(report.backupFolder.isEmpty());
    EXPECT_EQ(report.doneCount(), 0u);
    EXPECT_EQ(hiveBytes(RootKey::LocalMachine), machine);
    EXPECT_EQ(readFile(QDir::toNativeSeparators(desktop() + "/Orbisk.lnk")), link);
}

// A plan says what the mend would write and writes nothing.
TEST_F(ShellEntryMend, APlanWritesNothing) {
    addEverythingThenMove();
    const QByteArray machine = hiveBytes(RootKey::LocalMachine);
    const MendReport plan = planMend(entriesToMend(check()));
    EXPECT_EQ(plan.actions.size(), 22u);
    EXPECT_EQ(plan.doneCount(), 0u);
    EXPECT_TRUE(plan.backupFolder.isEmpty());
    EXPECT_TRUE(plan.actions.front().writes.contains(installed + "orbisk.exe"))
        << plan.actions.front().writes.toStdString();
    EXPECT_EQ(hiveBytes(RootKey::LocalMachine), machine);
    EXPECT_FALSE(QDir(QString::fromStdString(env.services().paths().mendBackupFolder)).exists());
}

// A standard user whose own .db is another program's: that is what the
// user's shell takes, so the machine's stale association needs no mending by
// this user, and nothing of the other program's is written over.
TEST_F(ShellEntryMend, AnotherProgramsEntryOfTheUsersIsNeverWrittenOver) {
    addEverythingThenMove();
    setValueIn(ClassesScope::User, ".db", "", textValue("Paradox.DB"));
    makeMachineReadOnly();
    const auto entries = check();
    const CheckedEntry* machine = find(entries, EntryKind::Association, ".db");
    ASSERT_NE(machine, nullptr);
    EXPECT_EQ(machine->state, EntryState::Stale);
    EXPECT_TRUE(machine->hiddenByUserEntry);
    EXPECT_FALSE(machine->needsMending());
    const QByteArray user = hiveText(RootKey::CurrentUser);
    const MendReport report = mend();
    for (const MendAction& action : report.actions)
        EXPECT_NE(action.entry.entry.kind, EntryKind::Association);
    EXPECT_EQ(text(RootKey::CurrentUser, kClasses + ".db"), "Paradox.DB");
    EXPECT_FALSE(exists(RootKey::CurrentUser, kClasses + "ORBISK_File"));
}

// Where both forms of a verb are stale and the machine's may not be changed,
// both are mended by one write to the user's classes.
TEST_F(ShellEntryMend, OneWriteServesBothFormsOfAnEntry) {
    addEverythingThenMove();
    const std::string gone =
        "\"" + env.tree().absolute("gone/orbisk.exe").toStdString() + "\" /i \"%1\"";
    setValueIn(ClassesScope::User, "Folder\\Shell\\Import in ORBISK\\Command", "", textValue(gone));
    makeMachineReadOnly();
    const auto chosen = entriesToMend(check());
    const MendReport report = mendShellEntries(env.services(), chosen, kNoon);
    const auto imports = std::count_if(
        report.actions.begin(), report.actions.end(),
        [](const MendAction& action) { return action.entry.entry.name == "Import in ORBISK"; });
    EXPECT_EQ(imports, 1);
    EXPECT_EQ(countNeedingMending(check()), 0u);
}
