#pragma once

#include <QIcon>
#include <QString>

namespace kestrune {

// The icon of a file name's kind, found without opening the file (the
// shell's icon for the type): one icon for every program, whatever its name
// (a Windows program's extension, or none, as POSIX programs have), and the
// icon theme's for other types, looked up once per type; a null icon when
// there is none.
QIcon iconForFileType(const QString& path);

// The one icon of a program file.
QIcon programIcon();

}  // namespace kestrune
