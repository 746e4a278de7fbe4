#pragma once

#include <QByteArray>
#include <QString>

#include "core/report/InventoryReport.h"

namespace kestrune {

// Aligned columns, one line per program, after a header line; control
// characters in a cell are written as escapes, so that each program stays on
// one line and the columns line up.
QString reportText(const InventoryReport& report);
// Control characters as C escapes: \n, \t, \r, else \x and two hex digits.
QString escapedControls(const QString& text);
// One JSON object (docs/report.schema.json).
QByteArray reportJson(const InventoryReport& report);

}  // namespace kestrune
