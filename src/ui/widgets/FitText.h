#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

namespace kestrune {

// The font the windows are laid out for: MS Sans Serif at a size in pixels,
// 11 for window texts.
QFont formFont(int pixelSize = 11);

// The width of the widest line of `text` in `font`; lines end with a line
// feed, or a carriage return and a line feed.
int textWidth(const QFont& font, const QString& text);
// The widest of the texts.
int widestText(const QFont& font, const QStringList& texts);

// The font made smaller, down to 8 pixels, until every line of `text` fits
// in `maxWidth`.
QFont fontFitting(QFont font, const QString& text, int maxWidth);

}  // namespace kestrune
