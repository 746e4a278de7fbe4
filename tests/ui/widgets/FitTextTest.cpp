#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QStringList>

#include "ui/widgets/FitText.h"

using namespace kestrune;

namespace {

int widest(const QFont& font, const QStringList& lines) {
    int width = 0;
    for (const QString& line : lines)
        width = std::max(width, QFontMetrics(font).horizontalAdvance(line));
    return width;
}

}  // namespace

// A text is fitted by its widest line, whichever way its lines end.
TEST(FitText, FitsTheWidestLineWhateverTheLineEnds) {
    const QStringList lines{"short", "a much longer line of text", "mid-sized"};
    const QFont font = formFont();
    const int room = widest(font, lines) - 10;
    const QFont byFeed = fontFitting(font, lines.join("\n"), room);
    const QFont byReturnFeed = fontFitting(font, lines.join("\r\n"), room);
    EXPECT_LT(byFeed.pixelSize(), font.pixelSize());
    EXPECT_EQ(byReturnFeed.pixelSize(), byFeed.pixelSize());
    EXPECT_LE(widest(byFeed, lines), room);
    // The carriage return is no part of the line it ends.
    EXPECT_EQ(fontFitting(font, "a much longer line of text\r\n", widest(font, lines)).pixelSize(),
              font.pixelSize());
}

TEST(FitText, KeepsAFittingFontAndStopsAtEightPixels) {
    const QFont font = formFont();
    EXPECT_EQ(fontFitting(font, "fits", 500).pixelSize(), font.pixelSize());
    EXPECT_EQ(fontFitting(font, "fits", 0).pixelSize(), font.pixelSize());  // no limit
    EXPECT_EQ(fontFitting(font, "never fits in one pixel", 1).pixelSize(), 8);
}
