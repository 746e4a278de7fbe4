#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

namespace kestrune {

// The program's own pictures, built into it as PNG files ("about.png",
// "glyphs/close.png"), read as PNG without asking the image plugins what
// they are.
QPixmap ownPicture(const QString& name);

// A picture with the other sizes it is drawn in, each named after it with
// "@" and what it is drawn for ("glyphs/close@2x.png" beside
// "glyphs/close.png", "kestrune@16px.png" beside "kestrune.png"): a display
// scaled to 150% or 200%, or a small window icon, gets the size made for it
// rather than a scaled, blurred copy. A size is read only when it is first
// drawn, so a start reads just the pictures it shows.
QIcon ownIcon(const QString& name);

// How many of the program's pictures have been read from their files.
int ownPicturesRead();

}  // namespace kestrune
