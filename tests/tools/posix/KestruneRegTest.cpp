/*
 * Tests the kestrune-reg tool as a separate process against a store the test owns. The fixture
 * points XDG_CONFIG_HOME at the temp tree's config folder and opens RegistryStore on
 * config/kestrune there, so the tool and the test read and write the same machine.reg and
 * user.reg. Each test sets data through one side and checks it through the other. Exit codes
 * checked: 0 success, 1 missing key, value or file, 2 wrong use, 3 a store that refused the change
 * or could not be read.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include "platform/Registry.h"
#include "support/RegValues.h"
#include "support/StoreAccess.h"
#include "support/TempTree.h"
#include "support/posix/OtherProgramLock.h"

using namespace kestrune;
using platform::RegValue;
using platform::RootKey;
using test::binaryValue;
using test::dwordValue;
using test::otherValue;
using test::textValue;

namespace {

// exitCode is -1 when the tool did not exit normally.
struct ToolRun {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// The built tool on a store of the test's own, found by the same XDG rule
// the program uses.
class KestruneReg : public ::testing::Test {
  protected:
    ToolRun run(const QStringList& arguments) {
        QProcess process;
        // Copies the test's environment and overrides only XDG_CONFIG_HOME, so every run finds the
        // tree's store.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("XDG_CONFIG_HOME", tree_.absolute("config"));
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(KESTRUNE_REG_PATH), arguments);
        // Gives up after 60 s; the failure is recorded, but the run goes on with whatever was
        // read.
        EXPECT_TRUE(process.waitForFinished(60000)) << "kestrune-reg did not finish";
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                process.readAllStandardOutput().toStdString(),
                process.readAllStandardError().toStdString()};
    }

    test::TempTree tree_;
    // Declared after tree_, so the tree exists when the store is built from its path.
    platform::RegistryStore store_{tree_.absolute("config/kestrune").toStdString()};
};

struct SetCase {
    QStringList arguments;
    RootKey root;
    const char* path;
    const char* name;
    RegValue expected;
};

TEST_F(KestruneReg, SetWritesWhatTheProgramReads) {
    // Rows show the tool's rules: key paths and value names match regardless of case ("SOFTWARE",
    // "count"); 0x10 reads as 16 and 4294967295 as 0xFFFFFFFF, the largest dword; "01,02,ff" gives
    // bytes 1, 2, 255; "@" and "" both name the default value; long and lower-case root names are
    // accepted.
    const SetCase cases[] = {
        {{"set", "HKLM\\Software\\Nalvor", "Location", "string", "/home/u/Suite/"},
         RootKey::LocalMachine,
         "SOFTWARE\\Nalvor",
         "Location",
         textValue("/home/u/Suite/")},
        {{"set", "HKEY_CURRENT_USER\\Software\\Orbisk", "Count", "dword", "0x10"},
         RootKey::CurrentUser,
         "Software\\Orbisk",
         "count",
         dwordValue(16)},
        {{"set", "hkcu\\Software\\Orbisk", "Big", "dword", "4294967295"},
         RootKey::CurrentUser,
         "Software\\Orbisk",
         "Big",
         dwordValue(0xFFFFFFFF)},
        {{"set", "HKCU\\Software\\Orbisk", "Blob", "binary", "01,02,ff"},
         RootKey::CurrentUser,
         "Software\\Orbisk",
         "Blob",
         binaryValue({1, 2, 0xFF})},
        {{"set", "HKCR\\.db", "@", "string", "ORBISK_File"},
         RootKey::ClassesRoot,
         ".db",
         "",
         textValue("ORBISK_File")},
        {{"set", "HKCR\\.db", "", "string", "Ørbisk \"db\""},
         RootKey::ClassesRoot,
         ".db",
         "",
         textValue("Ørbisk \"db\"")},
    };
    // SCOPED_TRACE labels each failure with the command that caused it.
    for (const SetCase& row : cases) {
        SCOPED_TRACE(row.arguments.join(' ').toStdString());
        const ToolRun result = run(row.arguments);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        EXPECT_EQ(store_.value(row.root, row.path, row.name), row.expected);
    }
    // Classes land where the program's own writes land.
    EXPECT_TRUE(store_.keyExists(RootKey::LocalMachine, "Software\\Classes\\.db"));
}

TEST_F(KestruneReg, GetAndExportReadWhatTheProgramWrote) {
    // Values are set in the order Name, default, Count, which is the order get lists them in
    // below.
    ASSERT_TRUE(store_.createKey(RootKey::CurrentUser, "Software\\Orbisk\\Recent"));
    ASSERT_TRUE(
        store_.setValue(RootKey::CurrentUser, "Software\\Orbisk", "Name", textValue("a\\b")));
    ASSERT_TRUE(
        store_.setValue(RootKey::CurrentUser, "Software\\Orbisk", "", textValue("default")));
    ASSERT_TRUE(store_.setValue(RootKey::CurrentUser, "Software\\Orbisk", "Count", dwordValue(7)));
    ASSERT_TRUE(store_.setValue(RootKey::CurrentUser, "Software\\Orbisk\\Recent", "Data",
                                binaryValue({0xAB, 0x01})));

    // Lower-case key and value names still find Orbisk and Name.
    EXPECT_EQ(run({"get", "HKCU\\software\\orbisk", "name"}).out, "a\\b\n");
    EXPECT_EQ(run({"get", "HKCU\\Software\\Orbisk", "@"}).out, "default\n");
    EXPECT_EQ(run({"get", "HKCU\\Software\\Orbisk", "Count"}).out, "7\n");
    // Binary data prints as lower-case hex bytes joined by commas.
    EXPECT_EQ(run({"get", "HKCU\\Software\\Orbisk\\Recent", "Data"}).out, "ab,01\n");
    // Without a name, get lists the key's value names, the default one as @, and not its subkeys.
    EXPECT_EQ(run({"get", "HKCU\\Software\\Orbisk"}).out, "Name\n@\nCount\n");

    const ToolRun exported = run({"export", "HKCU\\Software\\Orbisk"});
    EXPECT_EQ(exported.exitCode, 0) << exported.err;
    // Export uses CRLF, doubles the backslash inside a string, writes a dword as eight hex digits
    // and puts each subkey after its parent with a blank line between.
    EXPECT_EQ(exported.out,
              "Windows Registry Editor Version 5.00\r\n\r\n"
              "[HKEY_CURRENT_USER\\Software\\Orbisk]\r\n"
              "\"Name\"=\"a\\\\b\"\r\n"
              "@=\"default\"\r\n"
              "\"Count\"=dword:00000007\r\n\r\n"
              "[HKEY_CURRENT_USER\\Software\\Orbisk\\Recent]\r\n"
              "\"Data\"=hex:ab,01\r\n\r\n");
}

TEST_F(KestruneReg, DeleteRemovesAValueOrAKeyWithItsSubkeys) {
    ASSERT_TRUE(store_.createKey(RootKey::CurrentUser, "Software\\Orbisk\\Recent"));
    ASSERT_TRUE(store_.setValue(RootKey::CurrentUser, "Software\\Orbisk", "Name", textValue("x")));

    // A name, in any case, deletes only that value; the subkey stays.
    EXPECT_EQ(run({"delete", "HKCU\\Software\\Orbisk", "NAME"}).exitCode, 0);
    EXPECT_FALSE(store_.value(RootKey::CurrentUser, "Software\\Orbisk", "Name"));
    EXPECT_TRUE(store_.keyExists(RootKey::CurrentUser, "Software\\Orbisk\\Recent"));
    // Without a name the key goes with its subkeys, but its parent stays.
    EXPECT_EQ(run({"delete", "HKCU\\Software\\Orbisk"}).exitCode, 0);
    EXPECT_FALSE(store_.keyExists(RootKey::CurrentUser, "Software\\Orbisk"));
    EXPECT_TRUE(store_.keyExists(RootKey::CurrentUser, "Software"));
}

struct ErrorCase {
    QStringList arguments;
    int exitCode;
    const char* message;  // part of what the tool says on stderr
};

TEST_F(KestruneReg, WrongUseAndMissingDataSayWhatIsWrong) {
    ASSERT_TRUE(store_.createKey(RootKey::CurrentUser, "Software\\Orbisk"));
    // Wrong use ends with 2 and missing data with 1; 4294967296 is 2^32, one past the largest
    // dword, and "012" has three digits. Every case must leave stdout empty.
    const ErrorCase cases[] = {
        {{}, 2, "no command given"},
        {{"frob"}, 2, "unknown command 'frob'"},
        {{"get"}, 2, "wrong number of arguments for get"},
        {{"get", "HKXX\\Software", "v"}, 2, "does not start with HKLM, HKCU or HKCR"},
        {{"set", "HKCU\\Software\\Orbisk", "v", "qword", "1"}, 2, "unknown type 'qword'"},
        {{"set", "HKCU\\Software\\Orbisk", "v", "dword", "12x"}, 2, "is not a dword"},
        {{"set", "HKCU\\Software\\Orbisk", "v", "dword", "4294967296"},
         2,
         "does not fit in a dword"},
        {{"set", "HKCU\\Software\\Orbisk", "v", "binary", "0g"}, 2, "is not hex bytes"},
        {{"set", "HKCU\\Software\\Orbisk", "v", "binary", "012"}, 2, "odd number of hex digits"},
        {{"get", "HKCU\\Software\\Missing", "v"},
         1,
         "HKEY_CURRENT_USER\\Software\\Missing: no such key"},
        {{"get", "HKCU\\Software\\Orbisk", "v"}, 1, "no value 'v'"},
        {{"delete", "HKCU\\Software\\Orbisk", "v"}, 1, "no value 'v'"},
        {{"delete", "HKLM\\Software\\Missing"}, 1, "no such key"},
        {{"export", "HKLM\\Software\\Missing"}, 1, "no such key"},
    };
    for (const ErrorCase& row : cases) {
        SCOPED_TRACE(row.arguments.join(' ').toStdString());
        const ToolRun result = run(row.arguments);
        EXPECT_EQ(result.exitCode, row.exitCode);
        EXPECT_NE(result.err.find(row.message), std::string::npos) << result.err;
        EXPECT_TRUE(result.out.empty()) << result.out;
    }
}

TEST_F(KestruneReg, AStoreThatRefusesTheChangeFailsTheCommand) {
    // Only HKCU is made read-only; the set must end with 3 and leave no value behind.
    ASSERT_TRUE(test::makeStoreReadOnly(store_, RootKey::CurrentUser));
    const ToolRun result = run({"set", "HKCU\\Software\\Orbisk", "v", "string", "x"});
    EXPECT_EQ(result.exitCode, 3);
    EXPECT_NE(result.err.find("the value was not set"), std::string::npos) << result.err;
    EXPECT_FALSE(store_.value(RootKey::CurrentUser, "Software\\Orbisk", "v"));
    // Asserted, so a store that cannot be made writable again stops the test before the next case.
    ASSERT_TRUE(test::makeStoreWritable(store_, RootKey::CurrentUser));

    // A store file that does not parse is named with its line.
    const ToolRun broken = [&] {
        const QString hive = tree_.absolute("config/kestrune/machine.reg");
        QFile file(hive);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("not a registry file\n");
        file.close();
        return run({"set", "HKLM\\Software\\Nalvor", "Location", "string", "/x/"});
    }();
    EXPECT_EQ(broken.exitCode, 3);
    EXPECT_NE(broken.err.find("machine.reg:1"), std::string::npos) << broken.err;
}

// While another program holds the store's lock, a change gives up after a
// bounded wait with the status of a refused change and says why, naming the
// file; the store stays as it was, and reads go on.
TEST_F(KestruneReg, AStoreHeldByAnotherProgramRefusesTheChangeAfterABoundedWait) {
    // The first set makes machine.reg exist, so its bytes can be compared after each refused
    // change.
    ASSERT_EQ(run({"set", "HKLM\\Software\\Nalvor", "Location", "string", "/a/"}).exitCode, 0);
    const QString hive = tree_.absolute("config/kestrune/machine.reg");
    const QByteArray before = test::readFile(hive);
    // The lock file is the hive's path with .lock added.
    test::OtherProgramLock other(hive.toStdString() + ".lock");
    ASSERT_TRUE(other.holding());
    for (const QStringList& change :
         {QStringList{"set", "HKLM\\Software\\Nalvor", "Location", "string", "/b/"},
          QStringList{"delete", "HKLM\\Software\\Nalvor", "Location"},
          QStringList{"delete", "HKLM\\Software\\Nalvor"}}) {
        SCOPED_TRACE(change.join(' ').toStdString());
        const ToolRun refused = run(change);
        // The lock is still held after the tool gives up.
        EXPECT_TRUE(other.holding());
        EXPECT_EQ(refused.exitCode, 3);
        EXPECT_NE(refused.err.find(hive.toStdString() + " is in use by another program"),
                  std::string::npos)
            << refused.err;
        EXPECT_EQ(test::readFile(hive), before);
    }
    // Reading goes on under the lock and still sees /a/.
    const ToolRun read = run({"get", "HKLM\\Software\\Nalvor", "Location"});
    EXPECT_EQ(read.exitCode, 0);
    EXPECT_EQ(read.out, "/a/\n");
}

struct UnreadableCase {
    QStringList arguments;
    const char* brokenHive;  // the file that does not parse
};

// A store file that does not parse is no missing key: the command names the
// file and its line and ends with the code for a store that could not be read.
TEST_F(KestruneReg, AStoreThatDoesNotParseIsReportedNotTakenForMissing) {
    // No keys are made, so each command would otherwise report a missing key; each row names the
    // file broken for it. HKCR reads both files, so get fails on user.reg and export on
    // machine.reg.
    const UnreadableCase cases[] = {
        {{"get", "HKLM\\Software\\Nalvor", "Location"}, "machine.reg"},
        {{"get", "HKLM\\Software\\Nalvor"}, "machine.reg"},
        {{"export", "HKLM\\Software"}, "machine.reg"},
        {{"delete", "HKLM\\Software\\Nalvor", "Location"}, "machine.reg"},
        {{"delete", "HKLM\\Software\\Nalvor"}, "machine.reg"},
        {{"get", "HKCU\\Software\\Orbisk", "v"}, "user.reg"},
        // Classes read the user's over the machine's: either file counts.
        {{"get", "HKCR\\.db"}, "user.reg"},
        {{"export", "HKCR\\.db"}, "machine.reg"},
    };
    for (const UnreadableCase& row : cases) {
        SCOPED_TRACE(row.arguments.join(' ').toStdString());
        // One hive is broken per row and removed at the end of it, so each row sees only its own
        // broken file.
        tree_.file(QString("config/kestrune/") + row.brokenHive, "not a registry file\n");
        const ToolRun result = run(row.arguments);
        EXPECT_EQ(result.exitCode, 3);
        EXPECT_NE(result.err.find("could not be read"), std::string::npos) << result.err;
        EXPECT_NE(result.err.find(std::string(row.brokenHive) + ":1"), std::string::npos)
            << result.err;
        // The parse error must not also be reported as no such key.
        EXPECT_EQ(result.err.find("no such key"), std::string::npos) << result.err;
        EXPECT_TRUE(result.out.empty()) << result.out;
        QFile::remove(tree_.absolute(QString("config/kestrune/") + row.brokenHive));
    }
}

TEST_F(KestruneReg, AStoreFileThatDoesNotParseLeavesTheOtherReadable) {
    ASSERT_TRUE(store_.createKey(RootKey::CurrentUser, "Software"));
    ASSERT_TRUE(store_.setValue(RootKey::CurrentUser, "Software", "v", textValue("kept")));
    // Only machine.reg is broken; HKCU reads come from user.reg and still work.
    tree_.file("config/kestrune/machine.reg", "not a registry file\n");
    const ToolRun result = run({"get", "HKCU\\Software", "v"});
    EXPECT_EQ(result.exitCode, 0) << result.err;
    EXPECT_EQ(result.out, "kept\n");
}

TEST_F(KestruneReg, HelpDescribesTheCommandsAndWhereTheStoreIs) {
    const ToolRun result = run({"--help"});
    EXPECT_EQ(result.exitCode, 0);
    // Each part must appear somewhere in the help text on stdout.
    for (const char* part : {"usage: kestrune-reg get", "set KEY NAME TYPE DATA", "export KEY",
                             "$XDG_CONFIG_HOME/kestrune", "machine.reg", "user.reg",
                             "3 the store refused the change or could not be read"})
        EXPECT_NE(result.out.find(part), std::string::npos) << part;
}

}  // namespace

// import applies a .reg file as regedit does: what export prints goes back in.
TEST_F(KestruneReg, ImportAppliesARegFileAndRefusesOneThatDoesNotParse) {
    ASSERT_TRUE(store_.createKey(RootKey::CurrentUser, "Software\\Orbisk\\Old"));
    ASSERT_TRUE(store_.setValue(RootKey::CurrentUser, "Software\\Orbisk", "Gone", dwordValue(1)));
    // A key in [-...] is deleted, "Gone"=- deletes a value, and @ sets the default value.
    const QString good =
        tree_.file("good.reg", QByteArray("Windows Registry Editor Version 5.00\r\n\r\n"
                                          "[-HKEY_CURRENT_USER\\Software\\Orbisk\\Old]\r\n\r\n"
                                          "[HKEY_CURRENT_USER\\Software\\Orbisk]\r\n"
                                          "\"Gone\"=-\r\n"
                                          "@=\"Orbisk\"\r\n"
                                          "\"Flags\"=hex:01,00,00,00\r\n"));
    const ToolRun imported = run({"import", good});
    EXPECT_EQ(imported.exitCode, 0) << imported.err;
    EXPECT_FALSE(store_.keyExists(RootKey::CurrentUser, "Software\\Orbisk\\Old"));
    EXPECT_EQ(store_.value(RootKey::CurrentUser, "Software\\Orbisk", "Gone"), std::nullopt);
    EXPECT_EQ(store_.value(RootKey::CurrentUser, "Software\\Orbisk", ""), textValue("Orbisk"));
    EXPECT_EQ(store_.value(RootKey::CurrentUser, "Software\\Orbisk", "Flags"),
              binaryValue({1, 0, 0, 0}));

    const QString bad =
        tree_.file("bad.reg", QByteArray("Windows Registry Editor Version 5.00\r\n\r\n"
                                         "[HKEY_CURRENT_USER\\Software\\New]\r\n"
                                         "\"x\"=what\r\n"));
    const ToolRun refused = run({"import", bad});
    EXPECT_EQ(refused.exitCode, 3);
    EXPECT_NE(refused.err.find(bad.toStdString() + ":4: unrecognised value data"),
              std::string::npos)
        << refused.err;
    // The key line comes before the error, yet nothing of the file is applied.
    EXPECT_FALSE(store_.keyExists(RootKey::CurrentUser, "Software\\New"));

    // A missing file ends with 1 and a missing argument with 2.
    EXPECT_EQ(run({"import", tree_.absolute("missing.reg")}).exitCode, 1);
    EXPECT_EQ(run({"import"}).exitCode, 2);
}
