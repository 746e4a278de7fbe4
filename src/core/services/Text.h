#pragma once

#include <QString>
#include <QStringList>
#include <string>

#include "platform/Paths.h"
#include "platform/Utf.h"

namespace kestrune {

// Text crosses from the platform layer (UTF-8) to the windows here.
inline QString toQt(const std::string& text) {
    return QString::fromStdString(text);
}

// A path as the bytes the file system or the store gave it, carried through
// a QString without loss: a byte that is not UTF-8 travels as a lone
// surrogate. For showing a path, toQt.
inline QString pathToQt(const std::string& bytes) {
    return QString::fromStdU16String(platform::bytesToUtf16(bytes));
}
inline std::string pathFromQt(const QString& path) {
    return platform::utf16ToBytes(path.toStdU16String());
}

// platform::joinPath for paths carried by pathToQt.
inline QString joinPath(const QString& folder, const QString& name) {
    return pathToQt(platform::joinPath(pathFromQt(folder), pathFromQt(name)));
}

// "A", "A and B", "A, B and C".
inline QString namesText(const QStringList& names) {
    if (names.size() < 2) return names.join(QString());
    return names.mid(0, names.size() - 1).join(QStringLiteral(", ")) + QStringLiteral(" and ") +
           names.last();
}

}  // namespace kestrune
