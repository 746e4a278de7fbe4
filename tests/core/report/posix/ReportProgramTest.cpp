/*
 * Runs the built program as a separate process with `--report`, with no display and a temporary
 * home, and checks its standard output, standard error and exit status. The fixture lays the
 * sample suite and writes `Location` into the file-backed registry store under the home's
 * XDG_CONFIG_HOME. Each test then changes the store, the suite or the environment and runs the
 * program again. The exit statuses seen are 0 when all is well, 1 when something needs saying (a
 * missing program, a newer release, a guessed suite), and 3 when the report or its check fails.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include "core/report/ReportFixture.h"
#include "platform/Registry.h"
#include "support/ProgramRun.h"
#include "support/SampleSuite.h"
#include "support/TestHttpServer.h"
#include "support/posix/OtherProgramLock.h"
#include "support/posix/TestCertificates.h"

namespace kestrune::test {

namespace {

// The real program in a home of its own, with the sample suite laid and
// `Location` pointing at it.
class ReportProgram : public ::testing::Test {
  protected:
    // The environment is built from `home` in the initialiser list, before the body lays the suite
    // in home/suite and writes `Location` to the store.
    ReportProgram() : environment(withoutDisplay(home)) {
        suite = home.mkdir("suite") + "/";
        laySampleSuite(home, "suite");
        setStoreString(store(), platform::RootKey::LocalMachine, "Software\\Nalvor", "Location",
                       suite.toStdString());
    }

    // The store is opened on first use and then reused, so every write and delete in a test goes
    // through one object on the machine.reg file that the tests also edit directly.
    platform::RegistryStore& store() {
        if (!store_)
            store_ = std::make_unique<platform::RegistryStore>(
                home.absolute("XDG_CONFIG_HOME/kestrune").toStdString());
        return *store_;
    }

    // Every run gets `--report` placed before the test's own arguments.
    ProgramRun report(QStringList arguments) {
        arguments.prepend("--report");
        return runProgram(arguments, environment);
    }

    TempTree home;
    QProcessEnvironment environment;
    QString suite;

  private:
    // Kept private so that store() is the only place the store is created.
    std::unique_ptr<platform::RegistryStore> store_;
};

}  // namespace

TEST_F(ReportProgram, PrintsTheWholeSuiteWithoutADisplay) {
    const ProgramRun text = report({});
    EXPECT_EQ(text.exitCode, 0) << text.err.toStdString();
    EXPECT_EQ(text.err, "");
    // Empty pieces are skipped, so nine lines means the header and eight program rows.
    const QStringList lines = text.out.split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 9) << text.out.toStdString();
    // Orbisk comes first, padded out to where the folder column begins, followed by the suite
    // folder.
    EXPECT_TRUE(lines[1].startsWith("Orbisk    " + suite)) << lines[1].toStdString();
    // lines[4] is Talvano, whose file lies in the suite's Bin/ folder.
    EXPECT_TRUE(lines[4].contains(suite + "Bin/")) << lines[4].toStdString();

    const ProgramRun json = report({"--format", "json"});
    EXPECT_EQ(json.exitCode, 0) << json.err.toStdString();
    EXPECT_EQ(json.err, "");
    EXPECT_EQ(schemaComplaint(json.out.toUtf8()), "") << json.out.toStdString();
    const QJsonObject document = QJsonDocument::fromJson(json.out.toUtf8()).object();
    EXPECT_EQ(document["suite_folder"].toString(), suite);
    // With the whole suite laid, every program's state is "found".
    for (const QJsonValue& program : document["programs"].toArray())
        EXPECT_EQ(program["state"], "found") << program["name"].toString().toStdString();
}

// The report writes nothing to the store, so another program that holds the
// store's lock keeps it from nothing: the report ends as it would anyway.
TEST_F(ReportProgram, AStoreHeldByAnotherProgramDoesNotHoldTheReportUp) {
    // Another process holds the store's lock file. The report must still finish normally, and the
    // lock must still be held afterwards, showing the report never took it.
    OtherProgramLock other(home.absolute("XDG_CONFIG_HOME/kestrune/machine.reg").toStdString() +
                           ".lock");
    ASSERT_TRUE(other.holding());
    const ProgramRun text = report({});
    EXPECT_TRUE(other.holding());
    EXPECT_EQ(text.exitCode, 0) << text.err.toStdString();
    EXPECT_EQ(text.err, "");
    EXPECT_EQ(text.out.split('\n', Qt::SkipEmptyParts).size(), 9);
}

// Without the suite's key the report searches from the root of the drive,
// as the window does, and says on standard error what the window says in a
// box; what it found there is a guess, said as such, and no clean result.
TEST_F(ReportProgram, ASuiteWithoutItsKeyIsSaidOnStandardErrorAndGuessed) {
    // Deleting the whole key, not just `Location`, sends the report searching from the drive root.
    // The result is exit status 1 and two warnings on standard error.
    ASSERT_EQ(store().deleteKey(platform::RootKey::LocalMachine, "Software\\Nalvor"),
              platform::DeleteOutcome::Deleted);
    const ProgramRun run = report({"--format", "json"});
    EXPECT_TRUE(run.err.startsWith("Kestrune: No ORBISK configuration found.\n"))
        << run.err.toStdString();
    EXPECT_TRUE(
        run.err.contains("Kestrune: No suite folder is configured: the folders were "
                         "found by searching the whole drive from the root of the "
                         "current drive, and may belong to another installation.\n"))
        << run.err.toStdString();
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(schemaComplaint(run.out.toUtf8()), "") << run.out.toStdString();
    const QJsonObject document = QJsonDocument::fromJson(run.out.toUtf8()).object();
    EXPECT_FALSE(document["configured"].toBool()) << run.out.toStdString();
    // The JSON still validates, but marks the suite as unconfigured and its folder as guessed.
    EXPECT_TRUE(document["suite_folder_guessed"].toBool()) << run.out.toStdString();

    // Writing `Location` again ends the guess. toBool(true) makes a missing suite_folder_guessed
    // key fail the check instead of passing as false.
    setStoreString(store(), platform::RootKey::LocalMachine, "Software\\Nalvor", "Location",
                   suite.toStdString());
    const ProgramRun configured = report({"--format", "json"});
    EXPECT_EQ(configured.exitCode, 0) << configured.err.toStdString();
    EXPECT_FALSE(QJsonDocument::fromJson(configured.out.toUtf8())
                     .object()["suite_folder_guessed"]
                     .toBool(true));
}

// Each outcome has its exit status and says why on standard error.
TEST_F(ReportProgram, ExitStatusTellsWhatIsWrong) {
    // One server serves every case. It offers ORBISK 1.6 and Quenta 3.1.
    TestHttpServer server;
    server.respond(ScriptedResponse::ok("[Versions]\r\nORBISK=1.6\r\nQuenta=3.1\r\n"));
    // The cases run in order on one fixture, and each arrangement stays in place for the cases
    // after it. By case four, Quenta is already missing, yet the failed fetch sets exit status 3.
    // The last case breaks the store, so nothing is printed.
    const struct {
        const char* name;
        std::function<void()> arrange;
        QStringList arguments;
        int exitCode;
        QString err;  // part of standard error
        bool printed;
    } cases[] = {
        {"up to date",
         [this] { environment.insert("KESTRUNE_UPDATE_HOST", "127.0.0.1:1"); },
         {},
         0,
         "",
         true},
        {"a newer release",
         [&] { environment.insert("KESTRUNE_UPDATE_HOST", server.hostAndPort()); },
         {"--check-updates"},
         1,
         "Kestrune: Orbisk 1.5 is installed; 1.6 is available.\n",
         true},
        {"a program missing",
         [this] { QFile::remove(suite + "quenta.exe"); },
         {},
         1,
         "Kestrune: Quenta was not found: no quenta.exe below " + suite + ".\n",
         true},
        {"no update host",
         [this] { environment.insert("KESTRUNE_UPDATE_HOST", "127.0.0.1:1"); },
         {"--check-updates", "--format", "json"},
         3,
         "Kestrune: The version file http://127.0.0.1:1/homepages/o/r/b/orbisk/version.ini "
         "could not be fetched: Unable to connect to 127.0.0.1:1: the connection was refused.\n",
         true},
        {"a store that does not parse",
         [this] {
             // Appending a line that is not in .reg form makes the store fail to parse. The report
             // stops at reading it, exits 3 and prints nothing on standard output.
             QFile hive(home.absolute("XDG_CONFIG_HOME/kestrune/machine.reg"));
             ASSERT_TRUE(hive.open(QIODevice::Append));
             hive.write("\r\nnot a line of a .reg file\r\n");
         },
         {},
         3,
         "Kestrune: The registry store could not be read: " +
             home.absolute("XDG_CONFIG_HOME/kestrune/machine.reg") + ":",
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // arrange changes the fixture's environment or files, and these changes carry over to
        // later cases.
        c.arrange();
        const ProgramRun run = report(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.err)) << run.err.toStdString();
        // printed only says whether standard output had anything at all.
        EXPECT_EQ(!run.out.isEmpty(), c.printed) << run.out.toStdString();
    }
}

// A version file that cannot be fetched fails the check with exit status 3;
// the inventory is printed all the same, and the JSON names the failure by
// its kind.
TEST_F(ReportProgram, AFailedUpdateCheckStillPrintsTheInventory) {
    // A server with a self-signed certificate makes the fetch fail with the certificate kind.
    TestHttpServer untrusted(testCertificates().selfSigned);
    const struct {
        const char* name;
        QString url;
        const char* kind;
        QString err;
    } cases[] = {
        {"nothing listens", "http://127.0.0.1:1/v.ini", "offline",
         "Unable to connect to 127.0.0.1:1: the connection was refused."},
        {"an untrusted certificate", untrusted.url(), "certificate",
         "The certificate of " + untrusted.hostAndPort() + " is not trusted: "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case replaces KESTRUNE_UPDATE_URL. Every run goes through both the text form and
        // the JSON form.
        environment.insert("KESTRUNE_UPDATE_URL", c.url);
        for (const QStringList& format : {QStringList{}, QStringList{"--format", "json"}}) {
            const ProgramRun run = report(QStringList{"--check-updates"} + format);
            EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
            EXPECT_TRUE(run.err.contains("Kestrune: The version file " + c.url +
                                         " could not be fetched: " + c.err))
                << run.err.toStdString();
            if (format.isEmpty()) {
                EXPECT_EQ(run.out.split('\n', Qt::SkipEmptyParts).size(), 9)
                    << run.out.toStdString();
                // After a failed check the text form has the inventory only, with no "Available"
                // column.
                EXPECT_FALSE(run.out.contains("Available")) << run.out.toStdString();
                continue;
            }
            EXPECT_EQ(schemaComplaint(run.out.toUtf8()), "") << run.out.toStdString();
            const QJsonObject document = QJsonDocument::fromJson(run.out.toUtf8()).object();
            EXPECT_EQ(document["update_error"]["kind"].toString(), c.kind);
            EXPECT_TRUE(run.err.contains(document["update_error"]["message"].toString()));
            EXPECT_EQ(document["update_check"]["url"].toString(), c.url);
            EXPECT_EQ(document["programs"].toArray().size(), 8);
        }
    }
}

// A build whose Qt finds no TLS backend (here: a copy of the program whose
// qt.conf points at an empty plugin folder) says so at once for an https
// address, and never tries to connect; one without its network module says
// that instead.
TEST_F(ReportProgram, ABuildWithoutTlsSaysSoAtOnce) {
    // A copy of the executable goes into a folder of its own. A qt.conf there points plugins at an
    // empty folder, and QT_PLUGIN_PATH is removed so no other plugin path is searched.
    const QString folder = home.mkdir("without-tls");
    home.mkdir("without-tls/plugins");
    const QString copy = folder + "/kestrune";
    ASSERT_TRUE(QFile::copy(QStringLiteral(KESTRUNE_EXECUTABLE_PATH), copy));
    home.file("without-tls/qt.conf", ("[Paths]\nPlugins = " + folder + "/plugins\n").toUtf8());
    environment.remove("QT_PLUGIN_PATH");
    // The https address uses a closed port. A connection attempt would give a connect error, so
    // the expected messages show that none was made.
    const QString url = "https://127.0.0.1:" + QString::number(TestHttpServer::closedPort()) +
                        "/homepages/o/r/b/orbisk/version.ini";
    environment.insert("KESTRUNE_UPDATE_URL", url);

    // Without its network module first: the check says so, and runs nothing.
    ProgramRun run =
        runProgram({"--report", "--check-updates", "--format", "json"}, environment, 30000, copy);
    EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(
        "could not be fetched: The update check cannot run: its network part, kestrune-network, "
        "could not be loaded ("))
        << run.err.toStdString();
    EXPECT_EQ(QJsonDocument::fromJson(run.out.toUtf8())["update_error"]["kind"].toString(),
              "local_file");

    // With the network module copied beside it, the run gets further and fails as tls_unavailable
    // instead.
    ASSERT_TRUE(QFile::copy(QStringLiteral(KESTRUNE_BINARY_DIR) + "/kestrune-network.so",
                            folder + "/kestrune-network.so"));
    run = runProgram({"--report", "--check-updates", "--format", "json"}, environment, 30000, copy);
    EXPECT_EQ(run.exitCode, 3) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains("Kestrune: The version file " + url +
                                 " could not be fetched: This build cannot open https addresses: "
                                 "Qt could not load OpenSSL 3 (libssl3), which it opens TLS "
                                 "with, so " +
                                 url + " cannot be fetched."))
        << run.err.toStdString();
    const QJsonObject document = QJsonDocument::fromJson(run.out.toUtf8()).object();
    EXPECT_EQ(document["update_error"]["kind"].toString(), "tls_unavailable");
}

// Standard output that takes nothing (a full disk) fails the report: it
// says so and exits 3, in either form.
TEST_F(ReportProgram, AnOutputThatCannotBeWrittenFails) {
    for (const QStringList& format : {QStringList{}, QStringList{"--format", "json"}}) {
        SCOPED_TRACE(format.join(' ').toStdString());
        QProcess program;
        program.setProcessEnvironment(environment);
        // Every write to /dev/full fails with "No space left on device". The program must end
        // normally with exit status 3 and say why on standard error, in both text and JSON form.
        program.setStandardOutputFile("/dev/full");
        program.start(QStringLiteral(KESTRUNE_EXECUTABLE_PATH), QStringList{"--report"} + format);
        ASSERT_TRUE(program.waitForFinished(30000));
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 3);
        EXPECT_EQ(QString::fromLocal8Bit(program.readAllStandardError()),
                  "Kestrune: The report could not be written to standard output: No space left "
                  "on device.\n");
    }
}

}  // namespace kestrune::test
