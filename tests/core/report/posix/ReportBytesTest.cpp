#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QJsonObject>
#include <cstdio>

#include "core/report/ReportFixture.h"
#include "support/SampleSuite.h"
#include "support/posix/ReadingAsAUser.h"

namespace kestrune::test {

namespace {

// The sample suite but Talvano (in Bin/) in the folder of these bytes, and
// Location pointing there.
bool laySuiteIn(TestServices& env, const std::string& bytes) {
    laySampleSuite(env.tree(), "plain");
    for (const SampleSuiteFile& file : sampleSuiteFiles()) {
        if (file.file.contains('/')) continue;
        const std::string from = env.tree().absolute("plain/" + file.file).toStdString();
        if (::rename(from.c_str(), (bytes + file.file.toStdString()).c_str()) != 0) return false;
    }
    setStoreString(env.registry(), platform::RootKey::LocalMachine, "Software\\Nalvor", "Location",
                   bytes);
    return true;
}

}  // namespace

// A suite folder whose name is not UTF-8 is found, shown as text, and given
// as its bytes beside it.
TEST_F(ReportTest, FolderThatIsNotUtf8ComesWithItsBytes) {
    const std::string bytes = env.tree().folder().toStdString() + "Suite\xe9/";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(env.tree().folder().toStdString())));
    ASSERT_EQ(::mkdir(bytes.c_str(), 0755), 0);
    ASSERT_TRUE(laySuiteIn(env, bytes));

    const InventoryReport report = takeInventory(env.services());
    const QJsonObject document = jsonOf(report);
    EXPECT_EQ(QByteArray::fromBase64(document["suite_folder_base64"].toString().toLatin1()),
              QByteArray::fromStdString(bytes));
    const QJsonObject orbisk = programOf(document, ProgramId::Orbisk);
    EXPECT_EQ(orbisk["state"], "found");
    EXPECT_EQ(QByteArray::fromBase64(orbisk["folder_base64"].toString().toLatin1()),
              QByteArray::fromStdString(bytes));
    EXPECT_EQ(orbisk["folder"].toString(), QString::fromStdString(bytes));
    EXPECT_EQ(programOf(document, ProgramId::Talvano)["state"], "not_found");
    EXPECT_FALSE(document.contains("update_check"));
    EXPECT_EQ(schemaComplaint(reportJson(report)), "");
}

// Folder names with a line break and a tab: each program keeps one line of
// the text form, and its columns start where the header's do.
TEST_F(ReportTest, ControlCharactersInFoldersKeepOneLineEach) {
    const std::string bytes = env.tree().folder().toStdString() + "Su\nite\t1/";
    ASSERT_EQ(::mkdir(bytes.c_str(), 0755), 0);
    ASSERT_TRUE(laySuiteIn(env, bytes));

    const InventoryReport report = takeInventory(env.services());
    const QStringList lines = reportText(report).split('\n');
    ASSERT_EQ(lines.size(), 10) << reportText(report).toStdString();
    const QString shown = env.tree().folder() + "Su\\nite\\t1/";
    const qsizetype versionColumn = lines[0].indexOf("File version");
    EXPECT_TRUE(lines[1].startsWith("Orbisk")) << lines[1].toStdString();
    EXPECT_EQ(lines[1].mid(lines[0].indexOf("Folder"), shown.size()), shown);
    EXPECT_EQ(lines[1].mid(versionColumn).section(' ', 0, 0), "1.5.0.13");
    for (const QString& line : lines) EXPECT_FALSE(line.contains('\t')) << line.toStdString();
    // Talvano lies below, in Bin/, which is not in this suite: its line
    // names the folder searched, escaped as well.
    for (const QString& problem : reportProblems(report)) {
        EXPECT_FALSE(problem.contains('\n') || problem.contains('\t')) << problem.toStdString();
        EXPECT_TRUE(problem.contains(shown)) << problem.toStdString();
    }
}

// A program found whose file the user may not read has no record; what is
// read says why.
TEST_F(ReportTest, ProgramFileTheUserMayNotReadSaysWhy) {
    laySuite();
    const std::string file = (suite + "sleevit.exe").toStdString();
    ASSERT_EQ(::chmod(file.c_str(), 0), 0);
    for (const QString& folder : {env.tree().path(), suite})
        ASSERT_EQ(::chmod(folder.toLocal8Bit().constData(), 0755), 0);
    ProgramRecord read;
    {
        ReadingAsAUser user;
        platform::VersionInfo reader;
        read = readProgramRecord(reader, env.registry(), ProgramId::Sleevit, suite.toStdString());
    }
    EXPECT_EQ(read.record.fileVersion, "");
    EXPECT_EQ(read.readProblem, "Permission denied");

    platform::VersionInfo reader;
    EXPECT_EQ(readProgramRecord(reader, env.registry(), ProgramId::Orbisk, suite.toStdString())
                  .readProblem,
              "");
}

}  // namespace kestrune::test
