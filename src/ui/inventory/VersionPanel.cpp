/*
 * Builds one program tab from the kRows table and keeps its values clear of the icon and the tab's
 * edge. Column places and tab widths come from measuredLayout through measuredForLocale, measured
 * from the captions and the widest bounded values in the form font. build adds a caption and a
 * value label for each shown row, sets up the wrapped description and the icon, then calls
 * layOutToWidth. resizeEvent repeats layOutToWidth once the tab is built. setText drops any value
 * that shows rejects, so Last used db. lives only on the Orbisk tab.
 */
#include "ui/inventory/VersionPanel.h"

#include "core/inventory/ProgramRecord.h"
#include "ui/inventory/PanelColumns.h"
#include "ui/widgets/FitText.h"
#include "ui/widgets/PanelLabels.h"

namespace kestrune {

namespace {

// The icon is a 41-pixel square 8 pixels in from the top and right edges, so it spans y 8 to 48;
// rows whose top is under 49 (Location 8, Company name 24, Description 40) are cut short before
// it.
constexpr int kImageSize = 41;
constexpr int kImageMargin = 8;
// Tall enough for the wrapped description to run from 40 down to 73, short of the File OS row at
// 80.
constexpr int kDescriptionHeight = 33;

// Captions at 8 and 288, values at 104 and 384, the same on every tab: a
// column that moves between tabs reads as a fault.
constexpr ColumnPlaces kDesigned{8, 104, 288, 384};

using V = VersionPanel::Value;

enum class Column { Left, Right };

struct Row {
    V value;
    const char* caption;  // null: the value says what it is itself
    Column column;
    int top;
    int width;  // left-hand values without a neighbour: the designed width
};

// clang-format off
constexpr Row kRows[] = {
    {V::Location, "Location: ", Column::Left, 8, 400},
    {V::CompanyName, "Company name", Column::Left, 24, 400},
    {V::Description, "Description:", Column::Left, 40, 241},
    {V::FileOs, "File OS:", Column::Left, 80, 0},
    {V::FileVersion, "File version:", Column::Right, 80, 0},
    {V::InternalName, "Internal filename:", Column::Left, 96, 0},
    {V::OriginalFilename, "Original filename:", Column::Right, 96, 0},
    {V::LegalCopyright, "Legal copyright:", Column::Left, 112, 0},
    {V::Attributes, "Attributes:", Column::Right, 112, 0},
    {V::ProductName, "Productname:", Column::Left, 128, 0},
    {V::ProductVersion, "Product version:", Column::Right, 128, 0},
    {V::Created, "Created:", Column::Left, 144, 0},
    {V::LastModified, "Last modified:", Column::Right, 144, 0},
    {V::LastAccessed, "Last accessed:", Column::Left, 160, 0},
    {V::TypeOfRelease, "Type of release:", Column::Right, 160, 0},
    {V::LastUsedDb, "Last used db.:", Column::Left, 177, 400},  // Orbisk only
    {V::OtherCopies, nullptr, Column::Right, 177, 0},
};
// Name given to the captionless Other copies label, which has no caption to take one from.
constexpr const char* kOtherCopiesName = "Other copies";
// clang-format on

// The values of bounded width: the texts of every date, and the words of
// every flag at once.
ColumnContents columnContents() {
    ColumnContents contents;
    for (const Row& row : kRows)
        if (row.caption)
            (row.column == Column::Left ? contents.leftCaptions : contents.rightCaptions)
                << QString::fromLatin1(row.caption);
    const QFont font = formFont();
    // With every flag set, attributeWords and releaseWords produce all their words at once, the
    // longest text those rows can hold.
    platform::VersionRecord everyFlag;
    everyFlag.archive = everyFlag.hidden = everyFlag.readOnly = everyFlag.system = true;
    everyFlag.preRelease = everyFlag.privateBuild = everyFlag.specialBuild = true;
    const int longDate = widestLongDate(font);
    contents.leftValues = std::max(
        {longDate, widestFileTime(font), textWidth(font, QString::fromLatin1(kFileOsText))});
    contents.rightValues =
        std::max({longDate, textWidth(font, attributeWords(QString(), everyFlag)),
                  textWidth(font, releaseWords(QString(), everyFlag))});
    return contents;
}

struct Layout {
    ColumnPlaces columns;
    PanelWidths widths;
};

Layout measuredLayout() {
    const ColumnContents contents = columnContents();
    const ColumnPlaces columns = placeColumns(kDesigned, contents);
    return {columns, panelWidths(kDesigned, columns, contents)};
}

const Layout& panelLayout() {
    return measuredForLocale<measuredLayout>();
}

}  // namespace

VersionPanel::VersionPanel(ProgramId program, QWidget* parent)
    : LazyPanel(kValueCount, parent), program_(program) {
    setText(Value::Location, QString::fromLatin1(ProgramLocation::kWaiting));
}

int VersionPanel::narrowestWidth() {
    return panelLayout().widths.narrowest;
}

int VersionPanel::preferredWidth() {
    return panelLayout().widths.preferred;
}

// The last kRows entry is among the lowest rows (top 177), so the height is 177 plus one row
// height.
int VersionPanel::contentHeight() {
    return kRows[std::size(kRows) - 1].top + panelRowHeight();
}

bool VersionPanel::shows(Value value) const {
    // Every value except Last used db. is shown on every tab; that one appears only on Orbisk's.
    return value != Value::LastUsedDb || program_ == ProgramId::Orbisk;
}

void VersionPanel::build() {
    const ColumnPlaces columns = panelLayout().columns;
    // Room for a left value with no designed width, from its column to one column gap before the
    // right caption; with the designed columns that is 288 − 104 − kColumnGap.
    const int leftBesideRight = columns.rightCaption - kColumnGap - columns.leftValue;
    for (const Row& row : kRows) {
        // A hidden row gets no labels at all, which is why valueLabel can return null and
        // layOutToWidth skips empty slots.
        if (!shows(row.value)) continue;
        const bool left = row.column == Column::Left;
        const int captionX = left ? columns.leftCaption : columns.rightCaption;
        // A value without a caption starts where its caption would.
        const int valueX =
            !row.caption ? captionX : (left ? columns.leftValue : columns.rightValue);
        // The right-hand values run to the tab's edge.
        const int width = left ? (row.width > 0 ? row.width : leftBesideRight) : 0;
        addRow(row.value, row.caption, captionX, valueX, row.top, width);
    }

    QLabel* description = valueLabel(V::Description);
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Keeps the width addRow gave and sets only the height, so the text wraps within
    // kDescriptionHeight.
    description->resize(description->width(), kDescriptionHeight);

    QLabel* image = makeImageLabel(this, kImageSize);
    image->setObjectName(QStringLiteral("Image1"));
    image->setAccessibleName(QStringLiteral("Program icon"));
    setImageLabel(image);
    // Runs last because it moves the icon just set and resizes every value label made above to the
    // actual tab width.
    layOutToWidth();
}

void VersionPanel::addRow(Value value, const char* caption, int captionX, int valueX, int y,
                          int width) {
    // A captionless row borrows kOtherCopiesName as its label's name; trimming drops trailing
    // spaces such as the one in "Location: ".
    const QString captionText = QString::fromLatin1(caption ? caption : kOtherCopiesName);
    if (caption) makeCaptionLabel(this, captionText, captionX, y);
    const auto index = static_cast<std::size_t>(value);
    QLabel* label =
        makeValueLabel(this, captionText.trimmed(), QString(), valueX, y, width > 0 ? width : 1);
    if (!caption) showOnlyWhenFilled(label);
    setValueLabel(index, label);
    designedWidths_[index] = width;
}

QLabel* VersionPanel::valueLabel(Value value) const {
    return valueLabelAt(static_cast<std::size_t>(value));
}

QString VersionPanel::text(Value value) const {
    return valueText(static_cast<std::size_t>(value));
}

void VersionPanel::setText(Value value, const QString& text) {
    // Ignores values this tab does not show, so fill code may set Last used db. on every tab.
    if (shows(value)) setValueText(static_cast<std::size_t>(value), text);
}

void VersionPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Before build there are no labels or icon to move.
    if (isBuilt()) layOutToWidth();
}

// No value runs past the icon beside the upper rows or past the tab's right
// edge: on a tab narrower than the window allows, a value that no longer
// fits is elided, with its whole text in its tooltip.
void VersionPanel::layOutToWidth() {
    // Example: on a 500-pixel tab the icon's left edge is 500 − 41 − 8 = 451.
    const int imageLeft = width() - kImageSize - kImageMargin;
    image()->move(imageLeft, kImageMargin);
    for (std::size_t index = 0; index < kValueCount; ++index) {
        QLabel* label = valueLabelAt(index);
        if (!label) continue;
        const bool besideImage = label->y() < kImageMargin + kImageSize;
        const int right = besideImage ? imageLeft - kColumnGap : width() - kImageMargin;
        int fitting = right - label->x();
        // A designed width caps the value even on a wide tab; Location at x 104 on that 500-pixel
        // tab gets min(451 − kColumnGap − 104, 400).
        if (designedWidths_[index] > 0) fitting = std::min(fitting, designedWidths_[index]);
        // A tab too narrow for the label's x gives negative room, which is held at zero.
        label->resize(std::max(fitting, 0), label->height());
    }
}

}  // namespace kestrune
