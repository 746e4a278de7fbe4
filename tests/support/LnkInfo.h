#pragma once

#include <QMap>
#include <QString>

namespace kestrune::test {

// What `lnkinfo` (liblnk-utils) prints about a link: the "Name : value"
// lines keyed by name, plus its version date. Empty when it cannot run.
struct LnkInfo {
    int version = 0;  // e.g. 20181227
    QMap<QString, QString> values;

    bool has(const QString& name) const { return values.contains(name); }
    QString operator[](const QString& name) const { return values.value(name); }
    // Releases before this one print the file size as show command and hot key.
    bool reportsShowCommandAndHotKey() const { return version >= 20191206; }
};

LnkInfo runLnkInfo(const QString& linkFile);

}  // namespace kestrune::test
