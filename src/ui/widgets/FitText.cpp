/*
 * Measures the widest line of text in a font, and shrinks a font one pixel at a time until a text
 * fits a width.
 */
#include "ui/widgets/FitText.h"

#include <QFontInfo>
#include <QFontMetrics>

namespace kestrune {

QFont formFont(int pixelSize) {
    QFont font(QStringLiteral("MS Sans Serif"));
    // Where the system has no such font, another sans serif one stands in.
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixelSize);
    return font;
}

int textWidth(const QFont& font, const QString& text) {
    const QFontMetrics metrics(font);
    int widest = 0;
    for (QString line : text.split(QLatin1Char('\n'))) {
        // A CRLF ending leaves a carriage return on the line, and it would otherwise add width.
        if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
        widest = std::max(widest, metrics.horizontalAdvance(line));
    }
    return widest;
}

int widestText(const QFont& font, const QStringList& texts) {
    int widest = 0;
    for (const QString& text : texts) widest = std::max(widest, textWidth(font, text));
    return widest;
}

QFont fontFitting(QFont font, const QString& text, int maxWidth) {
    // A font sized in points reports a pixel size of -1, so its resolved pixel size is taken first
    // and the loop can step it.
    if (font.pixelSize() <= 0) font.setPixelSize(QFontInfo(font).pixelSize());
    while (maxWidth > 0 && font.pixelSize() > 8 && textWidth(font, text) > maxWidth)
        font.setPixelSize(font.pixelSize() - 1);
    return font;
}

}  // namespace kestrune
