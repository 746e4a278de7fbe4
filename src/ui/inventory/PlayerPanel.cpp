/*
 * Lays out the player tab from the kRows table: caption and value rows at fixed tops, a player
 * image at the top right, and a separator at 88. The rows below the separator form a block that
 * can be hidden as one. The same table drives construction, width fitting and the width estimate.
 * Column places and tab widths are measured once per locale through placeColumns and panelWidths,
 * and every panel shares them. Labels are made only in build; a visibility set before that is
 * stored in a flag, which build applies.
 */
#include "ui/inventory/PlayerPanel.h"

#include <QFontMetrics>

#include "ui/inventory/PanelColumns.h"
#include "ui/widgets/FitText.h"
#include "ui/widgets/PanelLabels.h"

namespace kestrune {

namespace {

constexpr int kImageSize = 41;
constexpr int kImageMargin = 8;
constexpr int kSeparatorTop = 88;
constexpr int kSeparatorHeight = 7;

// The designed x of the left caption, left value, right caption and right value; placeColumns
// moves them right where the fonts need more room.
constexpr ColumnPlaces kDesigned{8, 158, 322, 410};

enum class Column { Left, Right };

using V = PlayerPanel::Value;

struct Row {
    V value;
    const char* caption;
    Column column;
    int top;
    // Also the number of spaces that the value's text starts with.
    int blanks;  // the value's caption in the form
};

// Rows below the separator form the Winamp block.
constexpr std::array<Row, PlayerPanel::kValueCount> kRows{{
    {V::Player, "MP3 player on your computer: ", Column::Left, 8, 7},
    {V::TypeDescription, "MP3-FileType description:", Column::Left, 24, 7},
    {V::FileVersion, "File version:", Column::Left, 40, 12},
    {V::LegalCopyright, "Legal copyright:", Column::Right, 40, 12},
    {V::ProductName, "Productname:", Column::Left, 56, 12},
    {V::CompanyName, "Company name", Column::Right, 56, 12},
    {V::LastAccessed, "Last accessed:", Column::Left, 72, 12},
    {V::Skin, "Last used skin:", Column::Left, 100, 12},
    {V::WavFolder, "Folder for writing WAV-files:", Column::Left, 116, 12},
    {V::WmaFolder, "Folder for writing WMA-files:", Column::Left, 132, 12},
    {V::SkinFolder, "Skinfolder:", Column::Left, 148, 12},
    {V::LastOpenedFolder, "Last opened folder:", Column::Left, 164, 12},
}};

struct Layout {
    ColumnPlaces columns;
    PanelWidths widths;
};

// Of the values only the last-access date has a bounded width; it has no
// right-hand neighbour.
Layout measuredLayout() {
    ColumnContents contents;
    for (const Row& row : kRows)
        (row.column == Column::Left ? contents.leftCaptions : contents.rightCaptions)
            << QString::fromLatin1(row.caption);
    // leftValues and rightValues stay 0, so only the captions widen the columns and only the date
    // can widen the tab.
    contents.leftValuesAlone = widestLongDate(formFont());
    const ColumnPlaces columns = placeColumns(kDesigned, contents);
    return {columns, panelWidths(kDesigned, columns, contents)};
}

const Layout& panelLayout() {
    // Measured once per locale name and shared by every player panel.
    return measuredForLocale<measuredLayout>();
}

constexpr std::size_t indexOf(V value) {
    return static_cast<std::size_t>(value);
}

bool hasRightNeighbour(const Row& row) {
    // Only the rows at tops 40 and 56 have right-hand rows, so File version and Productname end at
    // the right caption.
    for (const Row& other : kRows)
        if (other.top == row.top && other.column == Column::Right) return true;
    return false;
}

}  // namespace

PlayerPanel::PlayerPanel(QWidget* parent) : LazyPanel(kValueCount, parent) {
    // Each value starts as a run of spaces, blanks long, until real text is set.
    for (const Row& row : kRows) setText(row.value, QString(row.blanks, QLatin1Char(' ')));
}

int PlayerPanel::narrowestWidth() {
    return panelLayout().widths.narrowest;
}

int PlayerPanel::preferredWidth() {
    return panelLayout().widths.preferred;
}

int PlayerPanel::contentHeight() {
    // The last row's top, 164, plus one row height.
    return kRows.back().top + panelRowHeight();
}

int PlayerPanel::widthToShowValues() const {
    const QFontMetrics metrics(formFont());
    const ColumnPlaces& columns = panelLayout().columns;
    int width = 0;
    for (const Row& row : kRows) {
        // A left-hand value with a neighbour ends at the next column whatever the width.
        if (row.column == Column::Left && hasRightNeighbour(row)) continue;
        const bool inBlock = row.top > kSeparatorTop;
        // Block rows that are hidden do not count toward the width.
        if (inBlock && !winampBlockVisible_) continue;
        const int start = row.column == Column::Left ? columns.leftValue : columns.rightValue;
        // The upper rows also leave room for the image: 4 + 41 + 8 = 53. A Player value 300 wide
        // at x 158 needs 158 + 300 + 53 = 511.
        const int end = inBlock ? kImageMargin : kColumnGap + kImageSize + kImageMargin;
        width = std::max(width, start + metrics.horizontalAdvance(text(row.value)) + end);
    }
    return width;
}

void PlayerPanel::build() {
    // Kept, so that fitValueWidths uses the places the labels were built at.
    columns_ = panelLayout().columns;
    separator_ = new QGroupBox(this);
    // A group box 7 pixels high and as wide as the tab draws the line at the top of the block, and
    // it belongs to the block.
    separator_->move(0, kSeparatorTop);
    winampBlock_ << separator_;
    for (const Row& row : kRows) {
        const bool left = row.column == Column::Left;
        addRow(row.value, QString::fromLatin1(row.caption),
               QPoint(left ? columns_.leftCaption : columns_.rightCaption, row.top),
               QPoint(left ? columns_.leftValue : columns_.rightValue, row.top), row.blanks);
    }

    QLabel* image = makeImageLabel(this, kImageSize);
    image->setObjectName(QStringLiteral("Image1"));
    image->setAccessibleName(QStringLiteral("Player icon"));
    setImageLabel(image);
    // Applies a visibility set before the labels existed, when winampBlock_ was still empty.
    setWinampBlockVisible(winampBlockVisible_);
    layOutToWidth();
}

void PlayerPanel::addRow(Value value, const QString& caption, QPoint captionAt, QPoint valueAt,
                         int blanks) {
    QLabel* captionLabel = makeCaptionLabel(this, caption, captionAt.x(), captionAt.y());
    // The value label gets the caption without its trailing space, and starts as blanks spaces.
    QLabel* valueLabel = makeValueLabel(this, caption.trimmed(), QString(blanks, QLatin1Char(' ')),
                                        valueAt.x(), valueAt.y());
    captions_[indexOf(value)] = captionLabel;
    setValueLabel(indexOf(value), valueLabel);
    // Rows below the separator join the block that is shown or hidden together.
    if (valueAt.y() > kSeparatorTop) winampBlock_ << captionLabel << valueLabel;
}

QLabel* PlayerPanel::valueLabel(Value value) const {
    return valueLabelAt(indexOf(value));
}

QLabel* PlayerPanel::captionLabel(Value value) const {
    // Caption labels exist only after build, so this builds the panel first.
    ensureBuilt();
    return captions_[indexOf(value)];
}

QGroupBox* PlayerPanel::separator() const {
    ensureBuilt();
    return separator_;
}

QString PlayerPanel::text(Value value) const {
    return valueText(indexOf(value));
}

void PlayerPanel::setText(Value value, const QString& text) {
    setValueText(indexOf(value), text);
}

void PlayerPanel::setWinampBlockVisible(bool visible) {
    winampBlockVisible_ = visible;
    // Before build the list is empty and only the flag changes.
    for (QWidget* widget : winampBlock_) widget->setVisible(visible);
}

QList<QWidget*> PlayerPanel::winampBlock() const {
    ensureBuilt();
    return winampBlock_;
}

// Values run to the next column, to the image beside the upper rows, or to
// the tab's right edge.
void PlayerPanel::fitValueWidths() {
    // With a width of 626 the image starts at 577: upper values end at 573, block values at 618,
    // and left values with a neighbour at the right caption minus 4.
    const int imageLeft = width() - kImageSize - kImageMargin;
    for (const Row& row : kRows) {
        QLabel* value = valueLabel(row.value);
        int right = row.top > kSeparatorTop ? width() - kImageMargin : imageLeft - kColumnGap;
        if (row.column == Column::Left && hasRightNeighbour(row))
            right = columns_.rightCaption - kColumnGap;
        // Clamped at zero when the tab is narrower than the value's start.
        value->resize(std::max(right - value->x(), 0), value->height());
    }
}

void PlayerPanel::layOutToWidth() {
    // Pins the image to the top-right corner, 8 pixels from both edges.
    image()->move(width() - kImageSize - kImageMargin, kImageMargin);
    separator_->resize(width(), kSeparatorHeight);
    fitValueWidths();
}

void PlayerPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Before build there are no labels to place; build lays them out itself.
    if (isBuilt()) layOutToWidth();
}

}  // namespace kestrune
