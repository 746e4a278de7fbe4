#pragma once

#include <QIcon>
#include <QString>

namespace kestrune {

// The icon of a file name's type, found without opening the file; a null
// icon when there is none.
QIcon iconForFileType(const QString& path);

}  // namespace kestrune
