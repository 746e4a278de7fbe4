#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTimer>

#include "core/report/ReportFixture.h"
#include "core/services/FileTimeText.h"
#include "core/update/UpdateCheck.h"
#include "core/update/VersionFileFetch.h"
#include "support/RegValues.h"
#include "support/TestHttpServer.h"
#include "ui/inventory/VersionPanel.h"
#include "ui/update/VersionCheckerWindow.h"

namespace kestrune::test {

namespace {

using Value = VersionPanel::Value;

// The JSON names of the version record's strings and the tab's value for each.
const std::pair<const char*, Value> kRecordValues[] = {
    {"company_name", Value::CompanyName},
    {"description", Value::Description},
    {"file_os", Value::FileOs},
    {"file_version", Value::FileVersion},
    {"internal_name", Value::InternalName},
    {"legal_copyright", Value::LegalCopyright},
    {"original_filename", Value::OriginalFilename},
    {"product_name", Value::ProductName},
    {"product_version", Value::ProductVersion},
};

std::optional<platform::FileTime> timeOf(const QJsonValue& iso) {
    if (iso.isNull()) return std::nullopt;
    const QDateTime time = QDateTime::fromString(iso.toString(), Qt::ISODate);
    EXPECT_TRUE(time.isValid()) << iso.toString().toStdString();
    return platform::FileTime(std::chrono::milliseconds(time.toMSecsSinceEpoch()));
}

QString joined(const QJsonValue& words) {
    QStringList list;
    for (const QJsonValue& word : words.toArray()) list << word.toString();
    return list.join(' ');
}

QString versionFile(const char* lines) {
    return QStringLiteral("[Versions]\r\n") + QString::fromLatin1(lines);
}

}  // namespace

// One laid suite, read by the window's tabs and by the report: every value
// the report gives is the one the tab shows.
TEST_F(ReportTest, ReadsAsTheWindowsTabs) {
    laySuite();
    ASSERT_TRUE(QFile::remove(env.tree().absolute("suite/quenta.exe")));
    start();
    ASSERT_TRUE(waitForSearches());

    const InventoryReport report = takeInventory(env.services());
    const QJsonObject document = jsonOf(report);
    const QStringList history = historyLines();
    EXPECT_EQ(QStringLiteral("Detected Windows version: ") +
                  document["system"]["windows_version"].toString() +
                  (document["system"]["quick_launch"].toBool() ? ", Quick Launch is enabled"
                                                               : ", Quick Launch is disabled"),
              history.at(0));
    EXPECT_EQ(
        "Reading environment variable, location Sonavel: " + document["suite_folder"].toString(),
        history.at(1));
    EXPECT_TRUE(document["configured"].toBool());

    int found = 0;
    for (const SuiteProgram& program : SuiteCatalogue::programs()) {
        SCOPED_TRACE(program.name);
        const QJsonObject json = programOf(document, program.id);
        VersionPanel* tab = main->versionPanel(program.id);
        if (json["state"] == "not_found") {
            EXPECT_EQ(tab->text(Value::Location), QString::fromLatin1(program.notFoundText));
            EXPECT_TRUE(json["folder"].isNull());
            continue;
        }
        ++found;
        EXPECT_EQ(json["state"], "found");
        EXPECT_EQ(json["folder"].toString(), tab->text(Value::Location));
        for (const auto& [name, value] : kRecordValues)
            EXPECT_EQ(json["version_record"][name].toString(), tab->text(value)) << name;
        EXPECT_EQ(joined(json["attributes"]), tab->text(Value::Attributes).trimmed());
        EXPECT_EQ(joined(json["type_of_release"]), tab->text(Value::TypeOfRelease).trimmed());
        const QJsonValue times = json["times"];
        EXPECT_EQ(fileTimeText(timeOf(times["created"])), tab->text(Value::Created));
        EXPECT_EQ(longDateText(timeOf(times["last_accessed"])), tab->text(Value::LastAccessed));
        EXPECT_EQ(longDateText(timeOf(times["last_modified"])), tab->text(Value::LastModified));
        if (program.id == ProgramId::Orbisk) {
            EXPECT_EQ(json["last_used_db"].toString(), tab->text(Value::LastUsedDb));
            EXPECT_TRUE(json["last_used_db"].toString().endsWith("music.db"));
        } else {
            EXPECT_FALSE(json.contains("last_used_db"));
        }
    }
    // Six suite programs and Kestrune; Quenta is missing.
    EXPECT_EQ(found, 7);
    EXPECT_EQ(programOf(document, ProgramId::Quenta)["state"], "not_found");
    EXPECT_EQ(programOf(document, ProgramId::Talvano)["folder"].toString(), suite + native("Bin/"));
    EXPECT_FALSE(reportProblems(report).isEmpty());
    EXPECT_EQ(reportProblems(report),
              QStringList{"Quenta was not found: no quenta.exe below " + suite + "."});
}

// The verdicts the report gives are the rows of the Version Checker, for the
// same suite and the same version file.
TEST_F(ReportTest, UpdateVerdictsAreTheVersionCheckersRows) {
    laySuite();
    ASSERT_TRUE(QFile::remove(env.tree().absolute("suite/lumeric.exe")));
    TestHttpServer server;
    // Orbisk 1.5 against 1.6, Sleevit 1.1 against 1.1, Talvano 2.0 against
    // 2.1 written with a comma, Lumeric missing against a newer one, Quenta
    // without a key.
    server.respond(ScriptedResponse::ok(
        versionFile("orbisk=1.6\r\nSleevit=1.1\r\nTALVANO=2,1\r\nLUMERIC=9.9\r\n"
                    "Mirondel= 1.7 \r\nKestrune=0.9\r\nVendrix=1.10\r\n")
            .toLatin1()));
    pointUpdatesAt(server.hostAndPort());
    start();
    ASSERT_TRUE(waitForSearches());

    InventoryReport report = takeInventory(env.services());
    checkForUpdates(env.services(), report);
    TfrmVersionChecker checker(env.services(), *main);
    QEventLoop loop;
    QObject::connect(&checker, &TfrmVersionChecker::activationFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    checker.show();
    loop.exec();
    ASSERT_TRUE(checker.checkDone());

    QStringList statuses;
    for (const VersionRow& row : versionRows()) {
        SCOPED_TRACE(row.programText);
        const ProgramReport& entry = report.program(row.program);
        ASSERT_TRUE(entry.update);
        EXPECT_EQ(entry.update->key, QString::fromLatin1(row.key));
        EXPECT_EQ(entry.update->installed, checker.Cells(1, row.row));
        EXPECT_EQ(entry.update->available, checker.Cells(2, row.row));
        EXPECT_EQ(entry.update->status, checker.Cells(3, row.row));
        statuses << row.programText + QStringLiteral("=") + entry.update->status;
    }
    EXPECT_EQ(statuses,
              QStringList({"ORBISK=Upgrade", "Mirondel=Upgrade", "Talvano=Upgrade", "Sleevit=OK",
                           "Kestrune Utility=OK", "Lumeric=OK", "Vendrix=Upgrade", "Quenta=OK"}));
    EXPECT_EQ(reportProblems(report),
              QStringList({"Orbisk 1.5 is installed; 1.6 is available.",
                           "Mirondel 1.6 is installed; 1.7 is available.",
                           "Talvano 2.0 is installed; 2,1 is available.",
                           "Lumeric was not found: no lumeric.exe below " + suite + ".",
                           "Vendrix 1.2 is installed; 1.10 is available."}));
    const QJsonObject json = jsonOf(report);
    EXPECT_EQ(json["update_check"]["url"].toString(), versionFileUrl());
    EXPECT_EQ(json["update_check"]["version_file"].toString(),
              versionFilePath(env.services().paths()));
    EXPECT_TRUE(QFile::exists(versionFilePath(env.services().paths())));
}

// The JSON of every kind of outcome meets the schema kept beside the
// README, and the schema is strict enough to refuse a wrong document.
TEST_F(ReportTest, JsonMeetsItsSchema) {
    laySuite();
    ASSERT_TRUE(QFile::remove(env.tree().absolute("suite/sleevit.exe")));
    TestHttpServer server;
    server.respond(ScriptedResponse::ok(versionFile("ORBISK=1.6\r\n").toLatin1()));
    pointUpdatesAt(server.hostAndPort());
    setStoreString(env.registry(), platform::RootKey::LocalMachine, "Software\\Nalvor", "Location",
                   suite.toStdString());

    InventoryReport report = takeInventory(env.services());
    EXPECT_EQ(schemaComplaint(reportJson(report)), "") << reportJson(report).toStdString();
    checkForUpdates(env.services(), report);
    const QByteArray checked = reportJson(report);
    EXPECT_EQ(schemaComplaint(checked), "") << checked.toStdString();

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
    env.registry().createKey(platform::RootKey::LocalMachine, "Software\\Nalvor");
    const InventoryReport report = takeInventory(env.services());
    EXPECT_TRUE(report.suite.configured);
    EXPECT_EQ(report.suite.folder, env.services().paths().executableFolder());
    EXPECT_FALSE(env.registry()
                     .value(platform::RootKey::LocalMachine, "Software\\Nalvor", "Location")
                     .has_value());
    EXPECT_TRUE(env.dialogs().shown.empty());
}

// A store the report cannot read ends it before any search.
TEST_F(ReportTest, LocationThatIsNoTextFails) {
    env.registry().createKey(platform::RootKey::LocalMachine, "Software\\Nalvor");
    env.registry().setValue(platform::RootKey::LocalMachine, "Software\\Nalvor", "Location",
                            dwordValue(7));
    try {
        takeInventory(env.services());
        ADD_FAILURE() << "the report was made";
    } catch (const ReportFailure& failure) {
        EXPECT_EQ(std::string(failure.what()),
                  "The suite folder could not be read: Invalid data type for 'Location'");
    }
}

// A version file that cannot be fetched fails the check, and the last good
// one stays.
TEST_F(ReportTest, VersionFileThatCannotBeFetchedFails) {
    const struct {
        const char* name;
        std::function<QString(TestHttpServer&)> host;
        const char* why;
    } cases[] = {
        {"nothing listens",
         [](TestHttpServer&) {
             return QStringLiteral("127.0.0.1:%1").arg(TestHttpServer::closedPort());
         },
         "Unable to connect"},
        {"not found",
         [](TestHttpServer& server) {
             server.respond(ScriptedResponse::status("HTTP/1.0 404 Not Found", "gone"));
             return server.hostAndPort();
         },
         "the server answered with status 404"},
        {"an empty body",
         [](TestHttpServer& server) {
             server.respond(ScriptedResponse::ok(""));
             return server.hostAndPort();
         },
         "is no version file"},
        {"bytes that are no version file",
         [](TestHttpServer& server) {
             QByteArray noise;
             for (int i = 0; i < 2000; ++i) noise.append(static_cast<char>((i * 7919) % 251));
             server.respond(ScriptedResponse::ok(noise));
             return server.hostAndPort();
         },
         "is no version file"},
        {"no section of versions",
         [](TestHttpServer& server) {
             server.respond(ScriptedResponse::ok("[Other]\r\nORBISK=1.6\r\n"));
             return server.hostAndPort();
         },
         "is no version file"},
        {"a header file that cannot be written",
         [this](TestHttpServer& server) {
             QDir().mkpath(headerFilePath(env.services().paths()) + "/inside");
             server.respond(ScriptedResponse::ok("[Versions]\r\nORBISK=1.6\r\n"));
             return server.hostAndPort();
         },
         "Cannot write Head.txt"},
    };
    laySuite();
    start();
    ASSERT_TRUE(waitForSearches());
    const QString kept = versionFilePath(env.services().paths());
    ASSERT_TRUE(QDir().mkpath(QFileInfo(kept).path()));
    QFile keptFile(kept);
    ASSERT_TRUE(keptFile.open(QIODevice::WriteOnly));
    keptFile.write("[Versions]\r\nORBISK=1.5\r\n");
    keptFile.close();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TestHttpServer server;
        pointUpdatesAt(c.host(server));
        InventoryReport report = takeInventory(env.services());
        const QString why =
            QString(c.why).replace("Head.txt", headerFilePath(env.services().paths()));
        try {
            checkForUpdates(env.services(), report);
            ADD_FAILURE() << "the check passed";
        } catch (const ReportFailure& failure) {
            EXPECT_TRUE(QString(failure.what()).contains(why)) << failure.what();
            EXPECT_TRUE(QString(failure.what()).contains(versionFileUrl())) << failure.what();
        }
        EXPECT_FALSE(report.updatesChecked);
        EXPECT_EQ(readFile(kept), "[Versions]\r\nORBISK=1.5\r\n");
    }
}

// The text form: a header and one line per program, each column starting at
// the same place on every line.
TEST_F(ReportTest, TextLinesUpItsColumns) {
    laySuite();
    ASSERT_TRUE(QFile::remove(env.tree().absolute("suite/Vendrix.exe")));
    setStoreString(env.registry(), platform::RootKey::LocalMachine, "Software\\Nalvor", "Location",
                   suite.toStdString());
    const QStringList lines = reportText(takeInventory(env.services())).split('\n');
    ASSERT_EQ(lines.size(), 10);  // header, eight programs, the end of the last line
    EXPECT_EQ(lines.last(), "");
    const qsizetype folderColumn = lines[0].indexOf("Folder");
    const qsizetype versionColumn = lines[0].indexOf("File version");
    const qsizetype productColumn = lines[0].indexOf("Product version");
    EXPECT_TRUE(lines[0].startsWith("Program "));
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
        EXPECT_EQ(line.mid(productColumn), expected[i][3]);
    }
}

// A suite folder that gave nothing to walk is named with the reason, not
// taken for a folder without the programs.
TEST_F(ReportTest, NotFoundSaysWhyTheSuiteFolderGaveNothing) {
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
    server.respond(ScriptedResponse::ok(
        versionFile("ORBISK=99999999999999999999.1\r\nSleevit=2.0.1\r\n").toLatin1()));
    pointUpdatesAt(server.hostAndPort());
    InventoryReport report = takeInventory(env.services());
    checkForUpdates(env.services(), report);
    EXPECT_EQ(report.program(ProgramId::Orbisk).update->status, "Unreadable");
    EXPECT_EQ(report.program(ProgramId::Sleevit).update->status, "Upgrade");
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
    sleevit.record->record = {};
    sleevit.record->readProblem = "Permission denied";

    const QJsonObject json = programOf(jsonOf(report), ProgramId::Sleevit);
    EXPECT_EQ(json["read_error"].toString(), "Permission denied");
    EXPECT_FALSE(programOf(jsonOf(report), ProgramId::Orbisk).contains("read_error"));
    EXPECT_EQ(schemaComplaint(reportJson(report)), "");
    const QStringList lines = reportText(report).split('\n');
    ASSERT_GT(lines.size(), 3);
    EXPECT_TRUE(lines[3].startsWith("Sleevit ")) << lines[3].toStdString();
    EXPECT_TRUE(lines[3].contains(" unreadable ")) << lines[3].toStdString();
    EXPECT_EQ(reportProblems(report),
              QStringList{"Sleevit: " + QString::fromStdString(sleevit.record->file) +
                          " could not be read (Permission denied)."});
}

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
    for (const auto& c : cases) EXPECT_EQ(escapedControls(c.text), c.escaped);
}

}  // namespace kestrune::test
