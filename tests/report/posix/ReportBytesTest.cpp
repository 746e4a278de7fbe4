/*
 * Checks that a suite folder whose name ends in a byte that is not UTF-8 is still found by the
 * inventory. The JSON report must carry that folder both as text and as base64 of its exact bytes,
 * and must still pass the schema.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QJsonObject>
#include <cstdio>

#include "report/ReportFixture.h"
#include "support/SampleSuite.h"

namespace kestrune::test {

// A suite folder whose name is not UTF-8 is found, shown as text, and given
// as its bytes beside it.
TEST_F(ReportTest, FolderThatIsNotUtf8ComesWithItsBytes) {
    const std::string bytes = env.tree().folder().toStdString() + "Suite\xe9/";
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(env.tree().folder().toStdString())));
    // ::mkdir takes the path bytes as they are, so the folder's name on disk holds the raw byte.
    ASSERT_EQ(::mkdir(bytes.c_str(), 0755), 0);
    laySampleSuite(env.tree(), "plain");
    // The sample suite is laid out under "plain", then its top-level files (those without '/') are
    // moved into the odd-named folder.
    for (const SampleSuiteFile& file : sampleSuiteFiles()) {
        if (QString(file.file).contains('/')) continue;
        const std::string from = env.tree().absolute(QString("plain/") + file.file).toStdString();
        ASSERT_EQ(::rename(from.c_str(), (bytes + file.file).c_str()), 0);
    }
    // The stored Location points the inventory at that folder, in the same raw bytes.
    setStoreString(env.registry(), platform::RootKey::LocalMachine, "Software\\Nalvor", "Location",
                   bytes);

    const InventoryReport report = takeInventory(env.services());
    const QJsonObject document = jsonOf(report);
    // Decoding the base64 must give back the exact bytes, which the text field alone cannot
    // promise.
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

}  // namespace kestrune::test
