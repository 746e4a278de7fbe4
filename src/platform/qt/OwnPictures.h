#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace kestrune {

// The program's own pictures, built into it as PNG files ("about.png",
// "glyphs/close.png"), read as PNG without asking the image plugins what
// they are.
QPixmap ownPicture(const QString& name);
QIcon ownIcon(const QString& name);

}  // namespace kestrune
