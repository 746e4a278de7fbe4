/*
 * Tests that the inventory report agrees with what the main window shows. For a laid sample suite,
 * each program's JSON entry from takeInventory and jsonOf is compared field by field with its
 * VersionPanel tab. The update verdicts from checkForUpdates are compared cell by cell with the
 * rows of a VersionCheckerWindow, both served by a local TestHttpServer. The helpers below turn
 * JSON values back into the forms that fileTimeText, longDateText and the tabs use.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QTimer>

#include "core/services/FileTimeText.h"
#include "core/update/UpdateCheck.h"
#include "core/update/VersionFileFetch.h"
#include "support/TestHttpServer.h"
#include "ui/inventory/VersionPanel.h"
#include "ui/report/ReportFixture.h"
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

// A JSON null becomes std::nullopt, which the text functions receive as "no time". Otherwise the
// ISO text is parsed to milliseconds since the epoch, and a text that does not parse is reported
// as a test failure.
std::optional<platform::FileTime> timeOf(const QJsonValue& iso) {
    if (iso.isNull()) return std::nullopt;
    const QDateTime time = QDateTime::fromString(iso.toString(), Qt::ISODate);
    EXPECT_TRUE(time.isValid()) << iso.toString().toStdString();
    return platform::FileTime(std::chrono::milliseconds(time.toMSecsSinceEpoch()));
}

// Joins the array's strings with single spaces, e.g. ["A","B"] gives "A B" and an empty array
// gives "". The tab's text is trimmed before the comparison.
QString joined(const QJsonValue& words) {
    QStringList list;
    for (const QJsonValue& word : words.toArray()) list << word.toString();
    return list.join(' ');
}

// Prepends the [Versions] section header with a CRLF; the lines are read as Latin-1.
QString versionFile(const char* lines) {
    return QStringLiteral("[Versions]\r\n") + QString::fromLatin1(lines);
}

}  // namespace

// One laid suite, read by the window's tabs and by the report: every value
// the report gives is the one the tab shows.
TEST_F(ReportTest, ReadsAsTheWindowsTabs) {
    // Removing quenta.exe leaves exactly one program not found.
    laySuite();
    ASSERT_TRUE(QFile::remove(env.tree().absolute("suite/quenta.exe")));
    start();
    ASSERT_TRUE(waitForSearches());

    const InventoryReport report = takeInventory(env.services());
    const QJsonObject document = jsonOf(report);
    const QStringList history = historyLines();
    // The first two history lines are rebuilt from the report's system values and suite folder.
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
        VersionPanel* tab = testAccess(*main).versionPanel(program.id);
        // A missing program has a null folder, and its tab shows the catalogue's not-found text;
        // such entries are not counted as found.
        if (json["state"] == "not_found") {
            EXPECT_EQ(tab->text(Value::Location), QString::fromLatin1(program.notFoundText));
            EXPECT_TRUE(json["folder"].isNull());
            continue;
        }
        ++found;
        EXPECT_EQ(json["state"], "found");
        EXPECT_EQ(json["folder"].toString(), tab->text(Value::Location));
        // Every version-record string must equal the matching tab value.
        for (const auto& [name, value] : kRecordValues)
            EXPECT_EQ(json["version_record"][name].toString(), tab->text(value)) << name;
        EXPECT_EQ(joined(json["attributes"]), tab->text(Value::Attributes).trimmed());
        EXPECT_EQ(joined(json["type_of_release"]), tab->text(Value::TypeOfRelease).trimmed());
        const QJsonValue times = json["times"];
        EXPECT_EQ(fileTimeText(timeOf(times["created"])), tab->text(Value::Created));
        EXPECT_EQ(longDateText(timeOf(times["last_accessed"])), tab->text(Value::LastAccessed));
        EXPECT_EQ(longDateText(timeOf(times["last_modified"])), tab->text(Value::LastModified));
        // Only Orbisk's entry carries last_used_db; for any other program the key must be absent.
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
    // Talvano is found in the suite's Bin subfolder, not in the suite folder itself.
    EXPECT_EQ(programOf(document, ProgramId::Talvano)["folder"].toString(), suite + native("Bin/"));
    EXPECT_FALSE(reportProblems(report).isEmpty());
    EXPECT_EQ(reportProblems(report),
              QStringList{"Quenta was not found: no quenta.exe below " + suite + "."});
}

// The verdicts the report gives are the rows of the Version Checker, for the
// same suite and the same version file; both follow the site's 301 to it.
TEST_F(ReportTest, UpdateVerdictsAreTheVersionCheckersRows) {
    // lumeric.exe is removed so that a missing program still gets a verdict.
    laySuite();
    ASSERT_TRUE(QFile::remove(env.tree().absolute("suite/lumeric.exe")));
    TestHttpServer server;
    // Orbisk 1.5 against 1.6, Sleevit 1.1 against 1.1, Talvano 2.0 against
    // 2.1 written with a comma, Lumeric missing against a newer one, Quenta
    // without a key.
    const ScriptedResponse file = ScriptedResponse::ok(
        versionFile("orbisk=1.6\r\nSleevit=1.1\r\nTALVANO=2,1\r\nLUMERIC=9.9\r\n"
                    "Mirondel= 1.7 \r\nKestrune=0.9\r\nVendrix=1.10\r\n")
            .toLatin1());
    // Two fetches happen, one by checkForUpdates and one by the checker window, and each is
    // answered with a redirect and then the file. That makes four requests, of which the second
    // and fourth ask for the moved path.
    for (int check = 0; check < 2; ++check) {
        server.respond(ScriptedResponse::redirect("/moved/version.ini"));
        server.respond(file);
    }
    pointUpdatesAt(server.hostAndPort());
    start();
    ASSERT_TRUE(waitForSearches());

    InventoryReport report = takeInventory(env.services());
    checkForUpdates(env.services(), report);
    VersionCheckerWindow checker(env.services(), env.dialogs(), *main);
    // The loop quits on activationFinished or after 10 s; checkDone tells the two apart.
    QEventLoop loop;
    QObject::connect(&checker, &VersionCheckerWindow::activationFinished, &loop, &QEventLoop::quit);
    QTimer::singleShot(10000, &loop, &QEventLoop::quit);
    checker.show();
    loop.exec();
    ASSERT_TRUE(checker.checkDone());

    QStringList statuses;
    // Columns 1, 2 and 3 of each row hold the installed version, the available version and the
    // status.
    for (const VersionRow& row : versionRows()) {
        SCOPED_TRACE(row.programText);
        const ProgramReport& entry = report.program(row.program);
        ASSERT_TRUE(entry.update);
        EXPECT_EQ(entry.update->key, QString::fromLatin1(row.key));
        EXPECT_EQ(entry.update->installed, checker.cellText(1, row.row));
        EXPECT_EQ(entry.update->available, checker.cellText(2, row.row));
        EXPECT_EQ(entry.update->status, checker.cellText(3, row.row));
        statuses << row.programText + QStringLiteral("=") + entry.update->status;
    }
    // Vendrix 1.2 against 1.10 is an Upgrade, so the parts are compared as numbers, 10 being above
    // 2. Mirondel's " 1.7 " is read as 1.7.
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
    EXPECT_EQ(json["update_check"]["url"].toString(), server.url());
    ASSERT_EQ(server.requests.size(), 4);
    for (int request : {1, 3})
        EXPECT_TRUE(server.requests[request].startsWith("GET /moved/version.ini "));
    // The fetched version file is kept on disk at the services' path, and the report names that
    // path.
    EXPECT_EQ(json["update_check"]["version_file"].toString(),
              versionFilePath(env.services().paths()));
    EXPECT_TRUE(QFile::exists(versionFilePath(env.services().paths())));
}

}  // namespace kestrune::test
