#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <vector>

#include "core/report/InventoryReport.h"

namespace kestrune {

// Aligned columns, one line per program, after a header line; control
// characters in a cell are written as escapes, so that each program stays on
// one line and the columns line up.
QString reportText(const InventoryReport& report);
// Control characters as C escapes: \n, \t, \r, else \x and two hex digits.
QString escapedControls(const QString& text);
// Lines of cells in columns as wide as their widest cell, two blanks apart,
// each cell's control characters escaped; the last cell is not padded.
QString alignedColumns(std::vector<QStringList> lines);
// A path as text into `object`; where its bytes are not UTF-8 they come
// beside it in base64, as `name` + "_base64".
void putPath(QJsonObject& object, const QString& name, const std::string& bytes);
// The files of the program that the search found besides the one shown,
// spelt as on disk.
std::vector<std::string> otherCopyFiles(const ProgramReport& entry);
// One JSON object (docs/report.schema.json).
QByteArray reportJson(const InventoryReport& report);

}  // namespace kestrune
