#pragma once

#include <QFont>
#include <QString>

namespace kestrune {

// The font the windows are laid out for: MS Sans Serif at a size in pixels,
// 11 for window texts.
QFont formFont(int pixelSize = 11);

// The font made smaller, down to 8 pixels, until every line of `text` fits
// in `maxWidth`: the layout is in fixed pixels, and a system without the
// designed font falls back on a wider one.
QFont fontFitting(QFont font, const QString& text, int maxWidth);

}  // namespace kestrune
