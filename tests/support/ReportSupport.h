#pragma once

// A laid sample suite read by the report, and the report's JSON document;
// the same whether a window reads the suite too or not.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include "core/report/InventoryReport.h"
#include "core/report/ReportFormats.h"
#include "support/TempTree.h"

namespace kestrune::test {

// The sample suite below "suite" in the tree, Orbisk's last database in the
// store; the suite folder, with a trailing separator.
QString layReportSuite(TestServices& env);
// The report's JSON document as an object, and one program of it.
QJsonObject reportDocument(const InventoryReport& report);
QJsonObject programInReport(const QJsonObject& document, ProgramId id);

// Checks a JSON document against a schema of docs/ with Python's jsonschema:
// empty when it is valid, else what went wrong.
QString schemaComplaint(const QByteArray& json,
                        const QString& schema = QStringLiteral("docs/report.schema.json"));

// The report's tests on a fixture that has `env` and `suite`: the platform
// alone, or a main window as well.
template <class Base>
class ReportTestOn : public Base {
  protected:
    ~ReportTestOn() override { qunsetenv("KESTRUNE_UPDATE_HOST"); }

    // The sample suite in `suite`, Orbisk's last database in the store.
    void laySuite() { this->suite = layReportSuite(this->env); }
    static QJsonObject jsonOf(const InventoryReport& report) { return reportDocument(report); }
    static QJsonObject programOf(const QJsonObject& document, ProgramId id) {
        return programInReport(document, id);
    }
    static void pointUpdatesAt(const QString& hostAndPort) {
        qputenv("KESTRUNE_UPDATE_HOST", hostAndPort.toUtf8());
    }
};

}  // namespace kestrune::test
