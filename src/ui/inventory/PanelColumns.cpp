/*
 * Computes where a panel's two columns of captions and values go, and how wide its tab must be,
 * from designed pixel places and the widths of its texts. placeColumns moves each column right as
 * far as its captions and bounded values need, and carries the later columns along. panelWidths
 * then adds the last column's shift to the designed tab widths. The date and time measures run
 * over sample dates, so that a locale's longest month and weekday names are counted.
 */
#include "ui/inventory/PanelColumns.h"

#include <QDateTime>
#include <QFontMetrics>

#include "core/services/FileTimeText.h"
#include "ui/widgets/FitText.h"
#include "ui/widgets/PanelLabels.h"

namespace kestrune {

namespace {

// A week of two-digit days in each month of a year: every weekday and month
// name, with the widest day numbers.
QList<QDate> sampleDates() {
    QList<QDate> dates;
    for (int month = 1; month <= 12; ++month)
        for (int day = 22; day <= 28; ++day) dates << QDate(2000, month, day);
    return dates;
}

}  // namespace

ColumnPlaces placeColumns(const ColumnPlaces& designed, const ColumnContents& contents) {
    const QFont captions = captionFont();
    ColumnPlaces placed = designed;
    // Example with designed {8, 158, 322, 410}: a widest left caption of 160 gives 8 + 160 + 6 =
    // 174, so the left values move from 158 to 174.
    placed.leftValue =
        std::max(designed.leftValue,
                 designed.leftCaption + widestText(captions, contents.leftCaptions) + kCaptionGap);
    // The left values keep at least their designed room, 322 - 158 = 164, or more if a bounded
    // value needs it.
    const int leftRoom =
        std::max(designed.rightCaption - designed.leftValue, contents.leftValues + kColumnGap);
    // Continuing the example, 174 + 164 = 338 moves the right caption by 16, and the right values
    // shift as far, unless their own captions push them further.
    placed.rightCaption = std::max(designed.rightCaption, placed.leftValue + leftRoom);
    const int rightShift = placed.rightCaption - designed.rightCaption;
    placed.rightValue =
        std::max(designed.rightValue + rightShift,
                 placed.rightCaption + widestText(captions, contents.rightCaptions) + kCaptionGap);
    return placed;
}

PanelWidths panelWidths(const ColumnPlaces& designed, const ColumnPlaces& placed,
                        const ColumnContents& contents) {
    constexpr int kDesignedNarrowest = 506;
    constexpr int kDesignedDefault = 626;
    constexpr int kRightMargin = 8;
    // Only the last column's shift widens the tab: with a shift of 16, the narrowest is at least
    // 522 and the preferred width at least 642.
    const int shift = placed.rightValue - designed.rightValue;
    PanelWidths widths;
    widths.narrowest = std::max({kDesignedNarrowest + shift,
                                 placed.rightValue + contents.rightValues + kRightMargin,
                                 placed.leftValue + contents.leftValuesAlone + kRightMargin});
    widths.preferred = std::max(widths.narrowest, kDesignedDefault + shift);
    return widths;
}

int panelRowHeight() {
    // A row fits whichever of the two fonts is taller.
    return std::max(QFontMetrics(captionFont()).height(), QFontMetrics(formFont()).height());
}

int widestLongDate(const QFont& font) {
    QStringList texts;
    for (const QDate& date : sampleDates()) texts << longDateText(date);
    return widestText(font, texts);
}

int widestFileTime(const QFont& font) {
    QStringList texts;
    for (const QDate& date : sampleDates())
        for (const QTime time : {QTime(10, 58, 58), QTime(22, 58, 58)})
            texts << fileTimeText(QDateTime(date, time));
    return widestText(font, texts);
}

}  // namespace kestrune
