/*
 * Drives the add and remove commands for the three folder shell verbs against the ShellTest
 * fixture's simulated registry, dialogs and file tree, and checks what each command writes, shows
 * and logs. kVerbs pairs each FolderVerbId with its key, the text after the quoted program path,
 * the program file and the two expected messages. Several tests index kVerbs by casting the id or
 * by fixed positions, so its row order must match the enum. SetUp marks both programs installed at
 * versions that pass the gate. Each test then narrows the state (a found file, a gate version, a
 * searching or missing program, or a read-only store) before calling add or remove.
 */
#include <QFileInfo>
#include <functional>

#include "commands/shell/FolderVerbs.h"
#include "support/commands/ShellFixture.h"

using namespace kestrune;
using namespace kestrune::test;
using platform::RootKey;
using platform::ValueType;

namespace {

// One row per verb. The expected command is a double quote, the suite folder, fileName, another
// double quote, then commandAfterProgram.
struct VerbCase {
    FolderVerbId id;
    std::string key;
    QString commandAfterProgram;  // what follows the quoted program path
    const char* fileName;
    QString added;
    QString removed;
};

// Row order must follow the FolderVerbId values, because tests look rows up with
// static_cast<int>(id) and as kVerbs[0], [1] and [2].
const std::vector<VerbCase> kVerbs{
    {FolderVerbId::Import, "Folder\\Shell\\Import in ORBISK", " /i \"%1\"", "orbisk.exe",
     "Shell-extension for ORBISK-Import added.", "Shell-extension for ORBISK-Import deleted."},
    {FolderVerbId::Compare, "Folder\\Shell\\Compare with ORBISK", " /c \"%1\"", "orbisk.exe",
     "Shell-extension for ORBISK-Compare added.", "Shell-extension for ORBISK-Compare deleted."},
    {FolderVerbId::Lumeric, "Folder\\Shell\\Open in Lumeric", " \"%1\"", "lumeric.exe",
     "Shell-extension for Lumeric added.", "Shell-extension for Lumeric deleted."},
};

// Exact bytes expected in the binary EditFlags value of every verb key, both in the classes root
// and in the user's copy.
const std::vector<std::uint8_t> kEditFlags{0x01, 0x00, 0x00, 0x00};

}  // namespace

// Adds to ShellTest short calls for the two commands and a reader for a verb's Command default
// text.
class FolderVerbs : public ShellTest {
  protected:
    // The versions read as major 1, minor 5 and major 1, minor 2, which meet the 1.5 and 1.2
    // thresholds named in the gate messages. Tests that never set a version therefore pass the
    // gate.
    void SetUp() override {
        ShellTest::SetUp();
        setInstalled(ProgramId::Orbisk, "1.5.0.13");
        setInstalled(ProgramId::Lumeric, "1.2.0.0");
    }
    // Every command call in these tests goes through run() with the fixture's context, like the
    // one here.
    void add(FolderVerbId id) {
        run([&] { addFolderVerbCommand(*context, id); });
    }
    void remove(FolderVerbId id) {
        run([&] { removeFolderVerbCommand(*context, id); });
    }
    // Reads the unnamed default value of key\Command under the classes root, converted to QString
    // for comparison.
    QString commandOf(const std::string& key) {
        return QString::fromStdString(text(RootKey::ClassesRoot, key + "\\Command"));
    }
};

// For each verb, the key must hold only EditFlags and exactly one Command subkey, whose only value
// is the unnamed default string. Dialogs are cleared per verb, but the log keeps growing, so only
// its last two lines are compared.
TEST_F(FolderVerbs, EachVerbWritesItsFlagsAndCommandShowsAndLogs) {
    for (const VerbCase& verb : kVerbs) {
        SCOPED_TRACE(verb.key);
        env.dialogs().shown.clear();
        add(verb.id);
        const auto flags = value(RootKey::ClassesRoot, verb.key, "EditFlags");
        ASSERT_TRUE(flags.has_value());
        EXPECT_EQ(flags->type, ValueType::Binary);
        EXPECT_EQ(flags->bytes, kEditFlags);
        // The verb key has no default value: the shell shows the key name.
        EXPECT_EQ(env.registry().valueNames(RootKey::ClassesRoot, verb.key),
                  std::vector<std::string>{"EditFlags"});
        EXPECT_EQ(env.registry().subkeyNames(RootKey::ClassesRoot, verb.key),
                  std::vector<std::string>{"Command"});
        const auto command = value(RootKey::ClassesRoot, verb.key + "\\Command");
        ASSERT_TRUE(command.has_value());
        EXPECT_EQ(command->type, ValueType::String);
        // For Import this gives "<suite>orbisk.exe" followed by /i and the quoted %1 placeholder.
        EXPECT_EQ(QString::fromStdString(command->text),
                  "\"" + suite + verb.fileName + "\"" + verb.commandAfterProgram);
        EXPECT_EQ(env.registry().valueNames(RootKey::ClassesRoot, verb.key + "\\Command"),
                  std::vector<std::string>{""});
        EXPECT_EQ(messages(), QStringList{verb.added});
        EXPECT_TRUE(errors().isEmpty());
        EXPECT_EQ(newLines().mid(newLines().size() - 2),
                  QStringList({verb.added, kWrittenForEveryone}));
    }
    // Three verbs at two lines each (added, and kWrittenForEveryone) make six.
    EXPECT_EQ(newLines().size(), 6);
}

// When the machine is writable, a write through the classes root shows up in the machine hive
// under Software\Classes, in the text form regedit exports.
TEST_F(FolderVerbs, HiveFileHoldsTheVerbInRegeditSyntax) {
    add(FolderVerbId::Import);
    const auto sections = hiveSections(RootKey::LocalMachine);
    const QString verbKey =
        "[HKEY_LOCAL_MACHINE\\Software\\Classes\\Folder\\Shell\\Import in ORBISK]";
    ASSERT_TRUE(sections.contains(verbKey)) << hiveText(RootKey::LocalMachine).toStdString();
    // Binary data appears as hex: with comma-separated bytes, matching kEditFlags.
    EXPECT_EQ(sections[verbKey], QStringList{"\"EditFlags\"=hex:01,00,00,00"});
    // chopped(1) drops the closing bracket so that \Command] can be appended to form the subkey's
    // section header. The @ entry is the default value, spelt through regString.
    EXPECT_EQ(sections[verbKey.chopped(1) + "\\Command]"],
              QStringList{"@=" + regString('"' + suite + "orbisk.exe\" /i \"%1\"")});
    EXPECT_TRUE(hiveText(RootKey::LocalMachine).startsWith("Windows Registry Editor Version 5.00"));
}

// The command names the file the search found, in the folder it was found
// in and spelt as it is, whatever the suite folder says.
TEST_F(FolderVerbs, CommandTextNamesTheFileTheSearchFound) {
    // Each file is below the suite folder, and its letter case differs from kVerbs' fileName. A
    // command built from fileName would therefore not compare equal to the found path if the
    // comparison were case-sensitive.
    struct Case {
        FolderVerbId verb;
        ProgramId program;
        QString file;  // below the suite folder
    };
    const Case cases[] = {
        {FolderVerbId::Import, ProgramId::Orbisk, "Bin/ORBISK.EXE"},
        {FolderVerbId::Compare, ProgramId::Orbisk, "Orbisk.exe"},
        {FolderVerbId::Lumeric, ProgramId::Lumeric, "Tools/Lumeric/LUMERIC.exe"},
    };
    // The context's suite folder is pointed at a folder that holds none of these files. A command
    // built from it would fail the QFileInfo::exists check below.
    context->setSuiteFolder("/opt/Sonavel/");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // Creates the file with two bytes of content, so that it exists where setFound says it is.
        env.tree().file("suite/" + c.file, "MZ");
        const QString found = native(suite + c.file);
        // Reports the program as found in the file's own folder, given in native form with a
        // trailing separator, at a version that passes either gate.
        setFound(c.program, native(QFileInfo(found).path() + "/").toStdString(), "1.5.0.13");
        add(c.verb);
        const QString command = commandOf(kVerbs[static_cast<int>(c.verb)].key);
        ASSERT_TRUE(command.startsWith('"')) << command.toStdString();
        // section with '"' and 1, 1 takes the text between the first and second double quotes,
        // which is the program path.
        const QString program = command.section('"', 1, 1);
        // On Windows the file system ignores letter case, and so may the name.
        EXPECT_EQ(program.compare(found, kFileNameCase), 0) << program.toStdString();
        EXPECT_TRUE(QFileInfo::exists(program)) << program.toStdString();
        // Adding 2 to program.size() skips both quotes around the path. For Import this leaves '
        // /i "%1"'.
        EXPECT_EQ(command.mid(program.size() + 2),
                  kVerbs[static_cast<int>(c.verb)].commandAfterProgram);
    }
}

// A second add rewrites the same verb rather than creating a sibling key. It still shows its box
// and logs both lines again, four lines in all.
TEST_F(FolderVerbs, AddingTwiceLeavesOneVerbAndReportsTwice) {
    add(FolderVerbId::Import);
    add(FolderVerbId::Import);
    EXPECT_EQ(env.registry().subkeyNames(RootKey::ClassesRoot, "Folder\\Shell"),
              std::vector<std::string>{"Import in ORBISK"});
    EXPECT_EQ(env.registry().subkeyNames(RootKey::ClassesRoot, kVerbs[0].key),
              std::vector<std::string>{"Command"});
    EXPECT_EQ(messages(), QStringList({kVerbs[0].added, kVerbs[0].added}));
    EXPECT_EQ(newLines(), QStringList({kVerbs[0].added, kWrittenForEveryone, kVerbs[0].added,
                                       kWrittenForEveryone}));
}

// A ddeexec\Application subkey that add never writes is planted under the Import verb. Removal
// must then delete the whole tree, not only Command, while the Lumeric verb keeps its Command.
TEST_F(FolderVerbs, RemovingTakesTheVerbWithEverySubkeyAndLeavesTheOthers) {
    add(FolderVerbId::Import);
    add(FolderVerbId::Lumeric);
    setText(RootKey::ClassesRoot, kVerbs[0].key + "\\ddeexec\\Application", "", "orbisk");
    // Drops the two add boxes so that messages() holds only the removal's.
    env.dialogs().shown.clear();
    remove(FolderVerbId::Import);
    EXPECT_FALSE(exists(RootKey::ClassesRoot, kVerbs[0].key));
    EXPECT_TRUE(exists(RootKey::ClassesRoot, kVerbs[2].key + "\\Command"));
    EXPECT_EQ(messages(), QStringList{kVerbs[0].removed});
    EXPECT_EQ(newLines().last(), kVerbs[0].removed);
}

// A removal that finds nothing says so, in its box and its line; the next
// one that finds the verb says it deleted it.
TEST_F(FolderVerbs, RemovingAVerbThatIsNotThereSaysSo) {
    // Nothing was added in this test, so every removal finds nothing. The boxes and the new log
    // lines must be the same three texts, in kVerbs order.
    for (const VerbCase& verb : kVerbs) remove(verb.id);
    EXPECT_EQ(messages(),
              QStringList({"Shell-extension for ORBISK-Import was not there: nothing deleted",
                           "Shell-extension for ORBISK-Compare was not there: nothing deleted",
                           "Shell-extension for Lumeric was not there: nothing deleted"}));
    EXPECT_EQ(newLines(), messages());
    EXPECT_TRUE(errors().isEmpty());

    // Only in the user's classes: that one is deleted.
    setText(RootKey::CurrentUser, kClasses + kVerbs[2].key + "\\Command", "", R"("x.exe" "%1")");
    env.dialogs().shown.clear();
    remove(FolderVerbId::Lumeric);
    EXPECT_EQ(messages(), QStringList{kVerbs[2].removed});
    remove(FolderVerbId::Lumeric);
    EXPECT_EQ(newLines().last(), "Shell-extension for Lumeric was not there: nothing deleted");
}

// ------------------------------------------------------------ version gate

namespace {

// Box texts the gate shows when the installed version is below the threshold each one names.
const QString kOrbiskGate =
    "Folder shell extensions only work with ORBISK.exe version 1.5 or higher.";
const QString kLumericGate = "This option only works with Lumeric version 1.2 or higher.";

// A row passes only when gateMessage is empty and unreadable is false. Unreadable rows keep
// gateMessage empty, because they expect one error and no box.
struct GateCase {
    FolderVerbId verb;
    QString version;
    QString gateMessage;  // empty when the gate passes or the version cannot be read
    bool unreadable;      // the version holds no version number
};

// clang-format off
const std::vector<GateCase> kGateCases{
    {FolderVerbId::Import,  "1.5.0.0",  {}, false},
    {FolderVerbId::Compare, "1.5",      {}, false},
    {FolderVerbId::Import,  "2.0.0.0",  {}, false},
    {FolderVerbId::Import,  "1.10.0.0", {}, false},  // the whole minor number counts
    {FolderVerbId::Compare, "1.4.9.0",  kOrbiskGate, false},
    {FolderVerbId::Import,  "0.9",      kOrbiskGate, false},
    {FolderVerbId::Import,  "1.05.0.0", {}, false},
    {FolderVerbId::Lumeric, "1.2.0.0",  {}, false},
    {FolderVerbId::Lumeric, "1.1.0.0",  kLumericGate, false},
    {FolderVerbId::Lumeric, "1.12",     {}, false},
    // Versions written with commas, as many version records hold them.
    {FolderVerbId::Import,  "1,5,0,13",    {}, false},
    {FolderVerbId::Import,  "1, 5, 0, 13", {}, false},
    {FolderVerbId::Compare, "1, 4, 0, 9",  kOrbiskGate, false},
    {FolderVerbId::Lumeric, "1, 2",        {}, false},
    // A lone major number: 15 is 15.0.
    {FolderVerbId::Import,  "15",       {}, false},
    {FolderVerbId::Import,  "1",        kOrbiskGate, false},
    {FolderVerbId::Import,  "",         {}, true},
    {FolderVerbId::Import,  "1.",       {}, true},
    {FolderVerbId::Import,  "1.x.0.0",  {}, true},
    {FolderVerbId::Lumeric, "v1.2.0.0", {}, true},
    {FolderVerbId::Import,  "99999999999999999999.5", {}, true},
    // The minor number ends at the first character that is not a digit.
    {FolderVerbId::Lumeric, "1.2 bet",  {}, false},
    {FolderVerbId::Lumeric, "1.2 nl",   {}, false},
    {FolderVerbId::Import,  "1.5beta.1", {}, false},
    {FolderVerbId::Import,  "1.4 bet",  kOrbiskGate, false},
    {FolderVerbId::Import,  "1. bet",   {}, true},
    {FolderVerbId::Import,  "1.x5",     {}, true},
};
// clang-format on

// What the error report says of a version the gate cannot read: the file
// and the text, never a bare conversion error.
QString unreadableVersionError(const QString& file, const QString& version) {
    // An empty version gives the "has no file version" form, and any other text is quoted. Both
    // forms end with the same sentence saying nothing was written.
    const QString why = version.isEmpty() ? file + " has no file version"
                                          : "The file version '" + version + "' of " + file +
                                                " holds no version number";
    return why +
           ", so it cannot be told whether it takes this shell extension. Nothing was "
           "written.";
}

}  // namespace

TEST_F(FolderVerbs, VersionGateComparesWholeMajorAndMinorNumbers) {
    for (const GateCase& c : kGateCases) {
        SCOPED_TRACE(c.version.toStdString());
        env.registry().deleteKey(RootKey::ClassesRoot, "Folder");
        env.dialogs().shown.clear();
        const auto linesBefore = newLines().size();
        const ProgramId program =
            c.verb == FolderVerbId::Lumeric ? ProgramId::Lumeric : ProgramId::Orbisk;
        setInstalled(program, c.version);
        add(c.verb);
        const bool passes = c.gateMessage.isEmpty() && !c.unreadable;
        EXPECT_EQ(exists(RootKey::ClassesRoot, "Folder"), passes);
        // The expected spelling differs per program, lower-case for one and an upper-case stem for
        // the other. The error text must match it exactly.
        const QString file = suite + (program == ProgramId::Orbisk ? "orbisk.exe" : "LUMERIC.exe");
        EXPECT_EQ(errors(), c.unreadable ? QStringList{unreadableVersionError(file, c.version)}
                                         : QStringList());
        if (passes) {
            EXPECT_EQ(messages().size(), 1);
            EXPECT_EQ(newLines().size(), linesBefore + 2);  // added, and where
        } else {
            EXPECT_EQ(messages(),
                      c.gateMessage.isEmpty() ? QStringList() : QStringList{c.gateMessage});
            // A failed gate and an unreadable version both leave the log unchanged. Only a failed
            // gate shows a box.
            EXPECT_EQ(newLines().size(), linesBefore);
        }
    }
}

// A verb needs its program's version: while the program is still being
// searched, or when it was not found, the message names it and nothing is
// written.
TEST_F(FolderVerbs, ProgramStillSearchedOrNotFoundIsNamedAndNothingWritten) {
    // prepare puts one program into the case's state. messages lists the expected box for each
    // verb, in kVerbs order.
    struct Case {
        const char* what;
        std::function<void(ProgramId)> prepare;
        QStringList messages;  // Import, Compare, Lumeric
    };
    const Case cases[] = {
        {"searching",
         [this](ProgramId id) { setSearching(id); },
         {"ORBISK is still being searched", "ORBISK is still being searched",
          "Lumeric is still being searched"}},
        {"not found",
         [this](ProgramId id) { setNotFound(id); },
         {"ORBISK.EXE not found!", "ORBISK.EXE not found!", "LUMERIC.EXE not found!"}},
    };
    // A byte snapshot of the machine hive, compared after each case to show that nothing was
    // written.
    const QByteArray before = hiveText(RootKey::LocalMachine);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        env.dialogs().shown.clear();
        c.prepare(ProgramId::Orbisk);
        c.prepare(ProgramId::Lumeric);
        // Import and Compare both depend on the same program, so they show the same message.
        for (const VerbCase& verb : kVerbs) add(verb.id);
        EXPECT_EQ(messages(), c.messages);
        EXPECT_TRUE(errors().isEmpty());
        EXPECT_TRUE(newLines().isEmpty());
        EXPECT_EQ(hiveText(RootKey::LocalMachine), before);
    }
}

// A double quote in the path would end the quoting early and change the
// command the shell runs.
TEST_F(FolderVerbs, FolderWithADoubleQuoteIsRefusedAndNothingWritten) {
    // native() converts the separators. Both programs are then found in this folder at passing
    // versions, so only the quote can stop the write.
    const std::string folder = (suite + native("a\" /evil \"b/")).toStdString();
    setFound(ProgramId::Orbisk, folder, "1.5.0.13");
    setFound(ProgramId::Lumeric, folder, "1.2.0.0");
    const QByteArray before = hiveText(RootKey::LocalMachine);
    for (const VerbCase& verb : kVerbs) add(verb.id);
    // One error per verb. The first error must name the problem and contain the whole folder text.
    EXPECT_EQ(errors().size(), 3);
    EXPECT_TRUE(errors().value(0).contains("double quote")) << errors().value(0).toStdString();
    EXPECT_TRUE(errors().value(0).contains(QString::fromStdString(folder)));
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_TRUE(newLines().isEmpty());
    EXPECT_EQ(hiveText(RootKey::LocalMachine), before);
}

// A standard user may not change the machine's classes: the verb goes to
// the user's own, and History says so.
TEST_F(FolderVerbs, MachineClassesReadOnlyPutTheVerbInTheUsersClassesAndSaySo) {
    // With the machine's classes read-only, every add must write under HKEY_CURRENT_USER plus
    // kClasses and log kWrittenForThisUser instead of kWrittenForEveryone, with no denial.
    makeMachineReadOnly();
    const QByteArray machineBefore = hiveText(RootKey::LocalMachine);
    for (const VerbCase& verb : kVerbs) {
        SCOPED_TRACE(verb.key);
        env.dialogs().shown.clear();
        add(verb.id);
        const auto flags = value(RootKey::CurrentUser, kClasses + verb.key, "EditFlags");
        ASSERT_TRUE(flags.has_value());
        EXPECT_EQ(flags->bytes, kEditFlags);
        EXPECT_EQ(text(RootKey::CurrentUser, kClasses + verb.key + "\\Command"),
                  "\"" + suite.toStdString() + verb.fileName + "\"" +
                      verb.commandAfterProgram.toStdString());
        EXPECT_EQ(messages(), QStringList{verb.added});
        EXPECT_TRUE(denials().isEmpty());
        EXPECT_EQ(newLines().mid(newLines().size() - 2),
                  QStringList({verb.added, kWrittenForThisUser}));
    }
    // The machine hive must be unchanged after all three adds.
    EXPECT_EQ(hiveText(RootKey::LocalMachine), machineBefore);

    // Removing takes it from the user's classes; the machine's had none.
    remove(FolderVerbId::Import);
    // Import is gone from the user's classes while the Lumeric verb stays.
    EXPECT_FALSE(exists(RootKey::CurrentUser, kClasses + kVerbs[0].key));
    EXPECT_TRUE(exists(RootKey::CurrentUser, kClasses + kVerbs[2].key));
    EXPECT_EQ(newLines().last(), kVerbs[0].removed);
    EXPECT_TRUE(denials().isEmpty());
}

// With the whole store read-only, each add gives exactly one denial. It names the user's classes
// key followed by kNeedsAdministrator, with no box, error or log line.
TEST_F(FolderVerbs, NoClassesTheUserMayChangeGiveOneDenialAndNoLine) {
    makeStoreReadOnly();
    const QByteArray before = hiveText(RootKey::LocalMachine);
    for (const VerbCase& verb : kVerbs) add(verb.id);
    ASSERT_EQ(denials().size(), 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(kVerbs[i].key);
        EXPECT_TRUE(denials()[i].startsWith("Kestrune may not change HKEY_CURRENT_USER\\" +
                                            QString::fromStdString(kClasses + kVerbs[i].key) +
                                            kNeedsAdministrator))
            << denials()[i].toStdString();
    }
    EXPECT_TRUE(errors().isEmpty());
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_TRUE(newLines().isEmpty());
    EXPECT_EQ(hiveText(RootKey::LocalMachine), before);
}

// An administrator's verb is for every user; a copy of the user's own, from
// a time without those rights, would hide it from this user.
TEST_F(FolderVerbs, AddingForEveryUserTakesTheUsersOwnCopy) {
    // Plants a stale copy, pointing at another path, in the user's own classes before the add.
    setText(RootKey::CurrentUser, kClasses + kVerbs[0].key + "\\Command", "",
            "\"/old/orbisk.exe\"");
    add(FolderVerbId::Import);
    // With machine rights, the add deletes that copy and writes the suite path into the classes
    // root, logged as for everyone.
    EXPECT_FALSE(exists(RootKey::CurrentUser, kClasses + kVerbs[0].key));
    EXPECT_EQ(commandOf(kVerbs[0].key), "\"" + suite + "orbisk.exe\" /i \"%1\"");
    EXPECT_EQ(newLines().last(), kWrittenForEveryone);
}

TEST_F(FolderVerbs, RemovingTakesTheVerbFromTheUsersClassesAndTheMachines) {
    // The Compare verb is planted under Software\Classes of both the machine and the user. One
    // removal must take both and report a single deletion.
    for (auto root : {RootKey::LocalMachine, RootKey::CurrentUser})
        setText(root, kClasses + kVerbs[1].key + "\\Command", "", "\"/x/orbisk.exe\"");
    remove(FolderVerbId::Compare);
    for (auto root : {RootKey::LocalMachine, RootKey::CurrentUser})
        EXPECT_FALSE(exists(root, kClasses + kVerbs[1].key));
    EXPECT_EQ(messages(), QStringList{kVerbs[1].removed});
    EXPECT_EQ(newLines(), QStringList{kVerbs[1].removed});
}

TEST_F(FolderVerbs, ReadOnlyStoreReportsARemovalItCouldNotDo) {
    // A non-empty string from readOnlyKeysDeletable is the skip reason. An empty one lets the test
    // run.
    if (const std::string why = test::readOnlyKeysDeletable(); !why.empty()) GTEST_SKIP() << why;
    add(FolderVerbId::Import);
    makeStoreReadOnly();
    env.dialogs().shown.clear();
    const auto linesBefore = newLines().size();
    remove(FolderVerbId::Import);
    // Removing from a read-only store gives one denial for the machine key, no box and no log
    // line, and the verb's Command stays.
    ASSERT_EQ(denials().size(), 1);
    EXPECT_TRUE(denials()[0].startsWith(
        "Kestrune may not change HKEY_LOCAL_MACHINE\\Software\\Classes\\Folder\\Shell\\Import "
        "in ORBISK" +
        kNeedsAdministrator))
        << denials()[0].toStdString();
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(newLines().size(), linesBefore);
    EXPECT_TRUE(exists(RootKey::ClassesRoot, kVerbs[0].key + "\\Command"));

    // A verb that is not there is said to be so.
    env.dialogs().shown.clear();
    // A verb that was never added needs no deleting, so the read-only store gives the not-there
    // box instead of a denial.
    remove(FolderVerbId::Lumeric);
    EXPECT_EQ(messages(),
              QStringList{"Shell-extension for Lumeric was not there: nothing deleted"});
}
