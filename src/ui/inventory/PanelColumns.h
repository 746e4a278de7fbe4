#pragma once

#include <QFont>
#include <QLocale>
#include <QStringList>

namespace kestrune {

// Where a panel of two columns puts its captions and values, in pixels from
// the tab's left edge.
struct ColumnPlaces {
    int leftCaption = 0;
    int leftValue = 0;
    int rightCaption = 0;
    int rightValue = 0;
};

// What the columns must show whole: every caption in the caption font, and
// the values whose width has a bound (dates, attribute words) in the window
// font.
struct ColumnContents {
    QStringList leftCaptions;
    QStringList rightCaptions;
    // The widest left-hand value of bounded width that has a right-hand
    // neighbour, and the widest right-hand one.
    int leftValues = 0;
    int rightValues = 0;
    // The widest left-hand value of bounded width without a neighbour.
    int leftValuesAlone = 0;
};

// Between a caption's text and its value.
inline constexpr int kCaptionGap = 6;
// Between a left-hand value and the right-hand caption beside it.
inline constexpr int kColumnGap = 4;

// The designed places where the texts fit them. Where a font wider than the
// designed one stands in, a column moves right as far as its captions and
// its values of bounded width need, and the columns to its right move with
// it: captions are never drawn smaller or cut.
ColumnPlaces placeColumns(const ColumnPlaces& designed, const ColumnContents& contents);

// How wide a tab with these columns is at least, and by default. The
// narrowest shows every caption and value of bounded width whole, and gives
// the right-hand values the room they had on the form's narrowest tab (506
// pixels); the default gives every value the room it had on the form's
// default tab (626 pixels). Both as the form's where its fonts are at hand.
struct PanelWidths {
    int narrowest = 0;
    int preferred = 0;
};
PanelWidths panelWidths(const ColumnPlaces& designed, const ColumnPlaces& placed,
                        const ColumnContents& contents);

// The height of a row: its caption and its value.
int panelRowHeight();

// The widest text of a date in the long form ("dddd d mmmm yyyy") and of a
// file time, over every month and weekday of the user's locale.
int widestLongDate(const QFont& font);
int widestFileTime(const QFont& font);

// What `measure` gives, measured once for the fonts and the locale's dates
// and again when the locale changes: every tab of a kind has the same.
template <auto measure>
const auto& measuredForLocale() {
    static QString measuredFor;
    static decltype(measure()) measured;
    if (measuredFor != QLocale().name()) {
        measured = measure();
        measuredFor = QLocale().name();
    }
    return measured;
}

}  // namespace kestrune
