#pragma once

// A laid sample suite read both by the main window and by the report.

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include "core/report/InventoryReport.h"
#include "support/ui/MainWindowFixture.h"

namespace kestrune::test {

// Checks a JSON document against docs/report.schema.json with Python's
// jsonschema: empty when it is valid, else what went wrong.
QString schemaComplaint(const QByteArray& json);

class ReportTest : public MainWindowTest {
  protected:
    ReportTest();
    ~ReportTest() override;

    // The sample suite in `suite`, Orbisk's last database in the store.
    void laySuite();
    // The report's JSON document as an object, and one program of it.
    static QJsonObject jsonOf(const InventoryReport& report);
    static QJsonObject programOf(const QJsonObject& document, ProgramId id);
    static void pointUpdatesAt(const QString& hostAndPort);
};

}  // namespace kestrune::test
