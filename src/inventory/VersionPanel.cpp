#include "inventory/VersionPanel.h"

#include "inventory/PanelLabels.h"

namespace kestrune {

namespace {

constexpr int kImageSize = 41;
constexpr int kImageMargin = 8;
constexpr int kColumnGap = 4;
constexpr int kValueWidth = 180;

}  // namespace

VersionPanel::VersionPanel(ProgramId program, QWidget* parent)
    : LazyPanel(kValueCount, parent), program_(program) {
    setText(Value::Location, QString::fromLatin1(ProgramLocation::kWaiting));
}

bool VersionPanel::shows(Value value) const {
    return value != Value::LastUsedDb || program_ == ProgramId::Orbisk;
}

void VersionPanel::build() {
    const bool wideRight = program_ == ProgramId::Orbisk || program_ == ProgramId::Talvano;
    const int rightCaption = wideRight ? 296 : 288;
    const int rightValue = wideRight ? 392 : 384;
    using V = Value;
    addRow(V::Location, "Location: ", 8, 104, 8, 400);
    addRow(V::CompanyName, "Company name", 8, 104, 24, 400);
    addRow(V::Description, "Description:", 8, 104, 40, 241);
    addRow(V::FileOs, "File OS:", 8, 104, 80);
    addRow(V::FileVersion, "File version:", rightCaption, rightValue, 80);
    addRow(V::InternalName, "Internal filename:", 8, 104, 96);
    addRow(V::OriginalFilename, "Original filename:", rightCaption, rightValue, 96);
    addRow(V::LegalCopyright, "Legal copyright:", 8, 104, 112);
    addRow(V::Attributes, "Attributes:", rightCaption, rightValue, 112);
    addRow(V::ProductName, "Productname:", 8, 104, 128);
    addRow(V::ProductVersion, "Product version:", rightCaption, rightValue, 128);
    addRow(V::Created, "Created:", 8, 104, 144);
    addRow(V::LastModified, "Last modified:", rightCaption, rightValue, 144);
    addRow(V::LastAccessed, "Last accessed:", 8, 104, 160);
    addRow(V::TypeOfRelease, "Type of release:", rightCaption, rightValue, 160);
    if (shows(V::LastUsedDb)) addRow(V::LastUsedDb, "Last used db.:", 8, 104, 177, 400);

    QLabel* description = valueLabel(V::Description);
    description->setWordWrap(true);
    description->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    description->resize(241, 33);

    QLabel* image = makeImageLabel(this, kImageSize);
    image->setObjectName(QStringLiteral("Image1"));
    image->setAccessibleName(QStringLiteral("Program icon"));
    setImageLabel(image);
    layOutToWidth();
}

void VersionPanel::addRow(Value value, const char* caption, int captionX, int valueX, int y,
                          int width) {
    const QString captionText = QString::fromLatin1(caption);
    makeCaptionLabel(this, captionText, captionX, y, valueX - captionX - 2);
    const auto index = static_cast<std::size_t>(value);
    setValueLabel(index, makeValueLabel(this, captionText.trimmed(), QString(), valueX, y, width));
    // The right-hand values run to the tab's edge.
    designedWidths_[index] = captionX != 8 ? 0 : (width > 0 ? width : kValueWidth);
}

QLabel* VersionPanel::valueLabel(Value value) const {
    return valueLabelAt(static_cast<std::size_t>(value));
}

QString VersionPanel::text(Value value) const {
    return valueText(static_cast<std::size_t>(value));
}

void VersionPanel::setText(Value value, const QString& text) {
    if (shows(value)) setValueText(static_cast<std::size_t>(value), text);
}

void VersionPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isBuilt()) layOutToWidth();
}

// No value runs past the icon beside the upper rows or past the tab's right
// edge: on a narrow tab a value that no longer fits is elided, with its
// whole text in its tooltip.
void VersionPanel::layOutToWidth() {
    const int imageLeft = width() - kImageSize - kImageMargin;
    image()->move(imageLeft, kImageMargin);
    for (std::size_t index = 0; index < kValueCount; ++index) {
        QLabel* label = valueLabelAt(index);
        if (!label) continue;
        const bool besideImage = label->y() < kImageMargin + kImageSize;
        const int right = besideImage ? imageLeft - kColumnGap : width() - kImageMargin;
        int fitting = right - label->x();
        if (designedWidths_[index] > 0) fitting = std::min(fitting, designedWidths_[index]);
        label->resize(std::max(fitting, 0), label->height());
    }
}

}  // namespace kestrune
