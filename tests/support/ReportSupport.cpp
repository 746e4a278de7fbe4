/*
 * Helpers for report tests: lay the sample suite with Orbisk's last-database entries in the test
 * store, parse the report's JSON, pick one program's object out by name, and validate JSON against
 * a schema with a Python script run as a host tool.
 */
#include "support/ReportSupport.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

#include "support/HostTools.h"
#include "support/RegValues.h"
#include "support/SampleSuite.h"

namespace kestrune::test {

QString layReportSuite(TestServices& env) {
    // The folder is made before the suite is laid in it, and the returned path ends with the
    // separator.
    const QString suite = env.tree().mkdir("suite") + QDir::separator();
    laySampleSuite(env.tree(), "suite");
    // Two values under the same key: the absolute path of the tree's data folder, then the file
    // name music.db.
    setStoreString(env.registry(), platform::RootKey::LocalMachine, "SOFTWARE\\Nalvor\\ORBISK",
                   "LastDataBasePath", env.tree().absolute("data").toStdString());
    setStoreString(env.registry(), platform::RootKey::LocalMachine, "SOFTWARE\\Nalvor\\ORBISK",
                   "LastDataBase", "music.db");
    return suite;
}

QJsonObject reportDocument(const InventoryReport& report) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(reportJson(report), &error);
    // A parse error records a non-fatal failure, and the invalid document's object comes back
    // empty so the test can go on.
    EXPECT_EQ(error.error, QJsonParseError::NoError) << error.errorString().toStdString();
    return document.object();
}

QJsonObject programInReport(const QJsonObject& document, ProgramId id) {
    const QString name = QString::fromLatin1(SuiteCatalogue::program(id).name);
    // The first program whose name equals the catalogue's name for the id is returned; when none
    // matches, a failure is recorded and an empty object returned.
    for (const QJsonValue& program : document.value("programs").toArray())
        if (program.toObject().value("name").toString() == name) return program.toObject();
    ADD_FAILURE() << "no program " << name.toStdString();
    return {};
}

QString schemaComplaint(const QByteArray& json, const QString& schema) {
    TempTree tree;
    const QString report = tree.file("report.json", json);
    const QString source = QStringLiteral(KESTRUNE_SOURCE_DIR);
    // The script, schema and report paths are all turned into the form the host tool names them.
    const HostRun python =
        runHostTool("/usr/bin/python3", {hostPath(source + "/tests/core/report/validate_report.py"),
                                         hostPath(source + "/" + schema), hostPath(report)});
    // Any nonzero code, including -1 when Python cannot run, becomes a message with that code; the
    // validator's own output is not passed on.
    if (python.exitCode == 0) return {};
    return QStringLiteral("the validator ended with %1").arg(python.exitCode);
}

}  // namespace kestrune::test
