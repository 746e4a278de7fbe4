/*
 * Runs the inventory report in-process against the test services, then checks the three forms made
 * from one InventoryReport: the JSON (checked against its schema), the text table, and the list of
 * problems. A typical test lays the sample suite and points the store's `Location` at it, by
 * storeLocation or setStoreString. It then takes the inventory with takeInventory. Some tests then
 * run checkForUpdates against a scripted local TestHttpServer. That call fills update fields into
 * the same report, so the inventory must already exist. EscapesControlCharacters needs no fixture
 * and tests only escapedControls.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include "core/report/ReportFixture.h"
#include "core/services/FileTimeText.h"
#include "core/update/UpdateCheck.h"
#include "core/update/VersionFileFetch.h"
#include "support/RegValues.h"
#include "support/SampleSuite.h"
#include "support/TestHttpServer.h"

namespace kestrune::test {

namespace {

// Puts the `[Versions]` header and CRLF in front of the given key=value lines, so
// versionFile("ORBISK=1.6\r\n") gives "[Versions]\r\nORBISK=1.6\r\n". Each line must bring its own
// CRLF, and the text is read as Latin-1.
QString versionFile(const char* lines) {
    return QStringLiteral("[Versions]\r\n") + QString::fromLatin1(lines);
}

}  // namespace

// The JSON of every kind of outcome meets the schema kept beside the
// README, and the schema is strict enough to refuse a wrong document.
TEST_F(ReportTest, JsonMeetsItsSchema) {
    // Removing one program file makes one entry not found, so the document holds found and
    // not-found entries at once.
    laySuite();
    ASSERT_TRUE(QFile::remove(env.tree().absolute("suite/sleevit.exe")));
    TestHttpServer server;
    // The version file offers ORBISK 1.6, so the checked document carries update data as well as
    // the inventory.
    server.respond(ScriptedResponse::ok(versionFile("ORBISK=1.6\r\n").toLatin1()));
    pointUpdatesAt(server.hostAndPort());
    setStoreString(env.registry(), platform::RootKey::LocalMachine, "Software\\Nalvor", "Location",
                   suite.toStdString());

    InventoryReport report = takeInventory(env.services());
    // The schema is checked before and after the update check, because checkForUpdates adds fields
    // to this same report.
    EXPECT_EQ(schemaComplaint(reportJson(report)), "") << reportJson(report).toStdString();
    checkForUpdates(env.services(), report);
    const QByteArray checked = reportJson(report);
    EXPECT_EQ(schemaComplaint(checked), "") << checked.toStdString();

    // programs[0] is Orbisk, which is found and so has a folder and a record. Relabelling it
    // not_found while keeping them must be refused, which shows the schema ties each state to the
    // fields it allows.
    QJsonObject wrong = QJsonDocument::fromJson(checked).object();
    QJsonArray programs = wrong["programs"].toArray();
    QJsonObject orbisk = programs[0].toObject();
    orbisk["state"] = "not_found";  // with a folder and a record
    programs[0] = orbisk;
    wrong["programs"] = programs;
    EXPECT_NE(schemaComplaint(QJsonDocument(wrong).toJson()), "");
}

// The report only reads: without `Location` it takes the program's own
// folder, as the window would write it, and writes nothing.
TEST_F(ReportTest, WritesNothingToTheStore) {
    // The key exists but has no `Location`. The report falls back to the executable's folder and
    // still counts as configured.
    env.registry().createKey(platform::RootKey::LocalMachine, "Software\\Nalvor");
    const InventoryReport report = takeInventory(env.services());
    EXPECT_TRUE(report.suite.configured);
    EXPECT_EQ(report.suite.folder, env.services().paths().executableFolder());
    // After the report, `Location` must still be absent, since the fallback is never written back.
    EXPECT_FALSE(env.registry()
                     .value(platform::RootKey::LocalMachine, "Software\\Nalvor", "Location")
                     .has_value());
}

// A store the report cannot read ends it before any search.
TEST_F(ReportTest, LocationThatIsNoTextFails) {
    env.registry().createKey(platform::RootKey::LocalMachine, "Software\\Nalvor");
    // A DWORD where text is expected makes reading the store fail. takeInventory throws
    // ReportFailure before any search begins.
    env.registry().setValue(platform::RootKey::LocalMachine, "Software\\Nalvor", "Location",
                            dwordValue(7));
    // try/catch is used instead of EXPECT_THROW so the exact message can be compared.
    try {
        takeInventory(env.services());
        ADD_FAILURE() << "the report was made";
    } catch (const ReportFailure& failure) {
        EXPECT_EQ(std::string(failure.what()),
                  "The suite folder could not be read: Invalid data type for 'Location'");
    }
}

// A version file that cannot be fetched fails the check with its reason,
// named by kind as the JSON gives it, and the last good one stays.
TEST_F(ReportTest, VersionFileThatCannotBeFetchedFails) {
    // Each case gives a name and a function that scripts the server (or ignores it) and returns
    // the host:port to check against. It also gives the expected failure kind and a piece of the
    // expected message.
    const struct {
        const char* name;
        std::function<QString(TestHttpServer&)> host;
        const char* kind;
        const char* why;
    } cases[] = {
        {"nothing listens",
         [](TestHttpServer&) {
             // closedPort gives a port where nothing listens, so the fetch fails to connect and
             // reports "offline".
             return QStringLiteral("127.0.0.1:%1").arg(TestHttpServer::closedPort());
         },
         "offline", "Unable to connect"},
        {"not found",
         [](TestHttpServer& server) {
             server.respond(ScriptedResponse::status("HTTP/1.0 404 Not Found", "gone"));
             return server.hostAndPort();
         },
         "http_status", "answered 404 Not Found instead of sending the version file"},
        {"an empty body",
         [](TestHttpServer& server) {
             server.respond(ScriptedResponse::ok(""));
             return server.hostAndPort();
         },
         "bad_file", "is no version file"},
        {"bytes that are no version file",
         [](TestHttpServer& server) {
             QByteArray noise;
             // 2000 generated bytes that form no version file; the check reports them as bad_file,
             // like the empty body.
             for (int i = 0; i < 2000; ++i) noise.append(static_cast<char>((i * 7919) % 251));
             server.respond(ScriptedResponse::ok(noise));
             return server.hostAndPort();
         },
         "bad_file", "is no version file"},
        {"no section of versions",
         [](TestHttpServer& server) {
             // A well-formed file with the wrong section is still bad_file: the `[Versions]`
             // section is required.
             server.respond(ScriptedResponse::ok("[Other]\r\nORBISK=1.6\r\n"));
             return server.hostAndPort();
         },
         "bad_file", "is no version file"},
        {"a header file that cannot be written",
         [this](TestHttpServer& server) {
             // A folder with a child is made where the header file should go. Writing it fails,
             // giving local_file even though the download succeeded. The "Head.txt" in the
             // expected text is replaced by the real path when the case runs.
             QDir().mkpath(headerFilePath(env.services().paths()) + "/inside");
             server.respond(ScriptedResponse::ok("[Versions]\r\nORBISK=1.6\r\n"));
             return server.hostAndPort();
         },
         "local_file", "Cannot write Head.txt"},
    };
    laySuite();
    storeLocation();
    // A last good version file offering ORBISK 1.5 is written before any case runs. The check at
    // 184 shows that no failed fetch replaces it.
    const QString kept = versionFilePath(env.services().paths());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(kept).path()));
    QFile keptFile(kept);
    ASSERT_TRUE(keptFile.open(QIODevice::WriteOnly));
    keptFile.write("[Versions]\r\nORBISK=1.5\r\n");
    keptFile.close();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a fresh server, so responses scripted for one case never answer another.
        TestHttpServer server;
        const QString host = c.host(server);
        pointUpdatesAt(host);
        // Each case takes a new inventory, because checkForUpdates changes the report it is given.
        InventoryReport report = takeInventory(env.services());
        const QString why =
            QString(c.why).replace("Head.txt", headerFilePath(env.services().paths()));
        checkForUpdates(env.services(), report);
        ASSERT_TRUE(report.updateError);
        EXPECT_EQ(failureKindName(report.updateError->kind), c.kind);
        EXPECT_TRUE(report.updateError->message.contains(why))
            << report.updateError->message.toStdString();
        // The text of an update error is always "The version file <url> could not be fetched:
        // <message>", built from the report's own URL and message.
        EXPECT_EQ(updateErrorText(report),
                  "The version file " + report.versionFileUrl +
                      " could not be fetched: " + report.updateError->message);
        EXPECT_TRUE(report.versionFileUrl.startsWith("http://" + host + "/"));
        EXPECT_FALSE(report.updatesChecked);
        // After a failed check no program carries update data, and updatesChecked stays false.
        for (const ProgramReport& entry : report.programs) EXPECT_FALSE(entry.update);
        EXPECT_EQ(readFile(kept), "[Versions]\r\nORBISK=1.5\r\n");
        // The inventory is given all the same, with the reason by its kind.
        const QJsonObject json = jsonOf(report);
        EXPECT_EQ(json["update_error"]["kind"].toString(), c.kind);
        EXPECT_EQ(json["update_error"]["message"].toString(), report.updateError->message);
        EXPECT_EQ(json["update_check"]["url"].toString(), report.versionFileUrl);
        // All eight programs are still listed in the JSON, next to update_error.
        EXPECT_EQ(json["programs"].toArray().size(), 8);
        EXPECT_EQ(schemaComplaint(reportJson(report)), "") << reportJson(report).toStdString();
    }
}

// The text form: a header and one line per program, each column starting at
// the same place on every line.
TEST_F(ReportTest, TextLinesUpItsColumns) {
    laySuite();
    // Removing Vendrix's file gives one row whose folder cell reads "not found".
    ASSERT_TRUE(QFile::remove(env.tree().absolute("suite/Vendrix.exe")));
    setStoreString(env.registry(), platform::RootKey::LocalMachine, "Software\\Nalvor", "Location",
                   suite.toStdString());
    const QStringList lines = reportText(takeInventory(env.services())).split('\n');
    // With a newline after every line, splitting gives the header, eight program rows and one
    // empty piece after the final newline.
    ASSERT_EQ(lines.size(), 10);  // header, eight programs, the end of the last line
    EXPECT_EQ(lines.last(), "");
    // Column starts come from the header alone. Every row is then sliced at those offsets, so a
    // cell that starts anywhere else fails the trimmed comparison.
    const qsizetype folderColumn = lines[0].indexOf("Folder");
    const qsizetype versionColumn = lines[0].indexOf("File version");
    const qsizetype productColumn = lines[0].indexOf("Product version");
    EXPECT_TRUE(lines[0].startsWith("Program "));
    // Rows are in tab order: program, folder, file version, product version. A cell with no value
    // shows "-", and Kestrune's folder is the executable's folder.
    const QStringList expected[] = {
        {"Orbisk", suite, "1.5.0.13", "1.5"},
        {"Mirondel", suite, "1.6", "-"},
        {"Sleevit", suite, "1.1.0.7", "-"},
        {"Talvano", suite + native("Bin/"), "2.0.0.1", "2.0"},
        {"Lumeric", suite, "4.2.1.0", "4.2 beta"},
        {"Kestrune", QString::fromStdString(env.services().paths().executableFolder()), "-", "-"},
        {"Vendrix", "not found", "-", "-"},
        {"Quenta", suite, "3.1", "-"},
    };
    for (int i = 0; i < 8; ++i) {
        const QString& line = lines[i + 1];
        SCOPED_TRACE(line.toStdString());
        EXPECT_EQ(line.left(folderColumn).trimmed(), expected[i][0]);
        EXPECT_EQ(line.mid(folderColumn, versionColumn - folderColumn).trimmed(), expected[i][1]);
        EXPECT_EQ(line.mid(versionColumn, productColumn - versionColumn).trimmed(), expected[i][2]);
        // The last column is compared untrimmed, so a row must not be padded after its product
        // version.
        EXPECT_EQ(line.mid(productColumn), expected[i][3]);
    }
}

// A suite folder that gave nothing to walk is named with the reason, not
// taken for a folder without the programs.
TEST_F(ReportTest, NotFoundSaysWhyTheSuiteFolderGaveNothing) {
    // A plain file and a folder that does not exist are each used as `Location`, both given the
    // trailing separator a stored location has.
    const QString file = env.tree().file("Suite.txt", "not a folder");
    const QString gone = env.tree().absolute("Gone") + QDir::separator();
    const struct {
        const char* name;
        QString location;
        QString why;
    } cases[] = {
        {"a file", file + QDir::separator(), file + " is not a folder"},
        {"missing", gone, "the folder " + gone + " does not exist"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        setStoreString(env.registry(), platform::RootKey::LocalMachine, "Software\\Nalvor",
                       "Location", c.location.toStdString());
        const InventoryReport report = takeInventory(env.services());
        QStringList expected;
        // The expected problems are built in tab order, skipping Kestrune. Each program gets " was
        // not found: " plus the case's reason and a full stop.
        for (ProgramId id : SuiteCatalogue::tabOrder())
            if (id != ProgramId::Kestrune)
                expected << QString::fromLatin1(SuiteCatalogue::program(id).name) +
                                " was not found: " + c.why + ".";
        EXPECT_EQ(reportProblems(report), expected);
    }
}

// A version the check cannot compare is a problem of its own, never "OK".
TEST_F(ReportTest, UnreadableVersionIsNamed) {
    laySuite();
    setStoreString(env.registry(), platform::RootKey::LocalMachine, "Software\\Nalvor", "Location",
                   suite.toStdString());
    TestHttpServer server;
    // Orbisk's offered version is too large to read as a version. Sleevit's 2.0.1 is newer than
    // the 1.1 installed, so one program becomes Unreadable and the other Upgrade.
    server.respond(ScriptedResponse::ok(
        versionFile("ORBISK=99999999999999999999.1\r\nSleevit=2.0.1\r\n").toLatin1()));
    pointUpdatesAt(server.hostAndPort());
    InventoryReport report = takeInventory(env.services());
    checkForUpdates(env.services(), report);
    EXPECT_EQ(report.program(ProgramId::Orbisk).update->status, "Unreadable");
    EXPECT_EQ(report.program(ProgramId::Sleevit).update->status, "Upgrade");
    // The unreadable version is listed as a problem in its own words, next to the ordinary upgrade
    // notice.
    EXPECT_EQ(reportProblems(report),
              QStringList({"Orbisk: the available version '99999999999999999999.1' cannot be "
                           "read as a version.",
                           "Sleevit 1.1 is installed; 2.0.1 is available."}));
    EXPECT_EQ(schemaComplaint(reportJson(report)), "");
}

// A program found whose file could not be read says why, in every form.
TEST_F(ReportTest, UnreadableProgramFileSaysWhy) {
    laySuite();
    setStoreString(env.registry(), platform::RootKey::LocalMachine, "Software\\Nalvor", "Location",
                   suite.toStdString());
    InventoryReport report = takeInventory(env.services());
    ProgramReport& sleevit = report.program(ProgramId::Sleevit);
    ASSERT_TRUE(sleevit.record);
    EXPECT_EQ(sleevit.record->readProblem, "");
    // Clearing the record and setting readProblem stands in for a failed read without touching
    // file permissions.
    sleevit.record->record = {};
    sleevit.record->readProblem = "Permission denied";

    const QJsonObject json = programOf(jsonOf(report), ProgramId::Sleevit);
    EXPECT_EQ(json["read_error"].toString(), "Permission denied");
    EXPECT_FALSE(programOf(jsonOf(report), ProgramId::Orbisk).contains("read_error"));
    EXPECT_EQ(schemaComplaint(reportJson(report)), "");
    const QStringList lines = reportText(report).split('\n');
    ASSERT_GT(lines.size(), 3);
    // lines[3] is Sleevit: the header, then Orbisk, Mirondel and Sleevit in tab order.
    EXPECT_TRUE(lines[3].startsWith("Sleevit ")) << lines[3].toStdString();
    EXPECT_TRUE(lines[3].contains(" unreadable ")) << lines[3].toStdString();
    EXPECT_EQ(reportProblems(report),
              QStringList{"Sleevit: " + QString::fromStdString(sleevit.record->file) +
                          " could not be read (Permission denied)."});
}

// Each program's file is named as it lies in the suite, whatever spelling
// the program's own name has ("Mirondel.exe", "Bin/TALVANO.exe").
TEST_F(ReportTest, EachFileIsNamedAsFound) {
    laySuite();
    storeLocation();
    const InventoryReport report = takeInventory(env.services());
    QStringList named, laid;
    for (const ProgramReport& entry : report.programs) {
        if (entry.id == ProgramId::Kestrune) continue;
        ASSERT_TRUE(entry.record) << SuiteCatalogue::program(entry.id).name;
        const QString file = QString::fromStdString(entry.record->file);
        EXPECT_TRUE(QFileInfo::exists(file)) << file.toStdString();
        // Both paths are turned to forward slashes and the suite prefix is cut, giving names
        // relative to the suite in the form sampleSuiteFiles uses.
        named << QDir::fromNativeSeparators(file).mid(QDir::fromNativeSeparators(suite).size());
    }
    for (const SampleSuiteFile& file : sampleSuiteFiles()) laid << file.file;
#ifdef _WIN32
    // Names that differ in letter case name the same file here.
    for (QStringList* names : {&named, &laid})
        for (QString& name : *names) name = name.toLower();
#endif
    // Both lists are sorted because the walk's order need not match the order of sampleSuiteFiles.
    named.sort();
    laid.sort();
    EXPECT_EQ(named, laid);
}

// A second Talvano at the top of the suite is the one the walk meets first;
// the report says which copy it shows and where the other lies.
TEST_F(ReportTest, OtherCopiesOfAProgramAreNamed) {
    laySuite();
    storeLocation();
    // A copy at the top of the suite is met before Bin/, so the shown folder is the suite itself
    // and the Bin/ copy becomes the other copy.
    ASSERT_TRUE(QFile::copy(env.tree().absolute("suite/Bin/TALVANO.exe"),
                            env.tree().absolute("suite/talvano.exe")));
    const InventoryReport report = takeInventory(env.services());
    const ProgramReport& talvano = report.program(ProgramId::Talvano);
    EXPECT_EQ(QString::fromStdString(talvano.state.folder), suite);
    const QString other = QDir::toNativeSeparators(env.tree().absolute("suite/Bin/TALVANO.exe"));
#ifdef _WIN32
    // Names that differ in letter case name the same file here.
    constexpr Qt::CaseSensitivity nameCase = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity nameCase = Qt::CaseSensitive;
#endif
    const QJsonArray copies =
        programOf(jsonOf(report), ProgramId::Talvano)["other_copies"].toArray();
    ASSERT_EQ(copies.size(), 1);
    // Each entry in other_copies has exactly one key, "file".
    EXPECT_EQ(copies[0].toObject().keys(), QStringList{"file"});
    EXPECT_EQ(copies[0]["file"].toString().compare(other, nameCase), 0)
        << copies[0]["file"].toString().toStdString();
    EXPECT_EQ(schemaComplaint(reportJson(report)), "");
    // A program without extra copies has no other_copies key at all, not an empty array.
    EXPECT_FALSE(programOf(jsonOf(report), ProgramId::Orbisk).contains("other_copies"));
    EXPECT_TRUE(reportText(report).contains(
        "Talvano: the copy in " + suite + " is shown; also found: " + other, nameCase))
        << reportText(report).toStdString();
    // A second copy is named in the text but is not counted as a problem.
    EXPECT_TRUE(reportProblems(report).isEmpty());
}

// Line breaks, tabs and carriage returns become \n, \t and \r. Other C0 controls, DEL and C1
// controls become \x with two lowercase hex digits. Backslashes and printable non-ASCII characters
// are left as they are.
TEST(ReportText, EscapesControlCharacters) {
    const struct {
        QString text;
        QString escaped;
    } cases[] = {
        {"plain", "plain"},
        {"two\nlines", "two\\nlines"},
        {"a\tb", "a\\tb"},
        {"cr\r", "cr\\r"},
        {QString("bell") + QChar(7), "bell\\x07"},
        {QString("esc") + QChar(0x1b) + "[31m", "esc\\x1b[31m"},
        {QString("del") + QChar(0x7f), "del\\x7f"},
        {QString("c1") + QChar(0x85), "c1\\x85"},
        {"C:\\Suite\\", "C:\\Suite\\"},  // a backslash stays as it is
        {"Soci\u00e9t\u00e9 \u266b", "Soci\u00e9t\u00e9 \u266b"},
    };
    // Each case compares the escaped form of its text with the expected string.
    for (const auto& c : cases) EXPECT_EQ(escapedControls(c.text), c.escaped);
}

}  // namespace kestrune::test
