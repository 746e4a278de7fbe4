#include "inventory/PlayerPanel.h"

#include "inventory/PanelLabels.h"

namespace kestrune {

namespace {

constexpr int kImageSize = 41;
constexpr int kImageMargin = 8;
const QString kShortBlank(7, QLatin1Char(' '));
const QString kLongBlank(12, QLatin1Char(' '));

}  // namespace

PlayerPanel::PlayerPanel(QWidget* parent) : QWidget(parent) {
    using V = Value;
    addRow(V::Player, "MP3 player on your computer: ", 8, 158, 8, kShortBlank);
    addRow(V::TypeDescription, "MP3-FileType description:", 8, 158, 24, kShortBlank);
    addRow(V::FileVersion, "File version:", 8, 158, 40, kLongBlank);
    addRow(V::LegalCopyright, "Legal copyright:", 322, 410, 40, kLongBlank);
    addRow(V::ProductName, "Productname:", 8, 158, 56, kLongBlank);
    addRow(V::CompanyName, "Company name", 322, 410, 56, kLongBlank);
    addRow(V::LastAccessed, "Last accessed:", 8, 158, 72, kLongBlank);

    separator_ = new QGroupBox(this);
    separator_->setGeometry(8, 88, 560, 7);
    winampBlock_ << separator_;
    const QList<QWidget*> before = findChildren<QWidget*>();
    addRow(V::Skin, "Last used skin:", 8, 158, 100, kLongBlank);
    addRow(V::WavFolder, "Folder for writing WAV-files:", 8, 158, 116, kLongBlank);
    addRow(V::WmaFolder, "Folder for writing WAV-files:", 8, 158, 132, kLongBlank);
    addRow(V::SkinFolder, "Skinfolder:", 8, 158, 148, kLongBlank);
    addRow(V::LastOpenedFolder, "Last opened folder:", 8, 158, 164, kLongBlank);
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!before.contains(child)) winampBlock_ << child;

    image_ = makeImageLabel(this, kImageSize);
    image_->setObjectName(QStringLiteral("Image1"));
    image_->setAccessibleName(QStringLiteral("Player icon"));
}

QLabel* PlayerPanel::addRow(Value value, const char* caption, int captionX, int valueX, int y,
                            const QString& initial) {
    makeCaptionLabel(this, QString::fromLatin1(caption), captionX, y);
    QLabel* label = makeValueLabel(this, initial, valueX, y, 400 - (valueX > 300 ? 250 : 0));
    label->setAccessibleName(QString::fromLatin1(caption).trimmed());
    values_[static_cast<std::size_t>(value)] = label;
    return label;
}

QLabel* PlayerPanel::valueLabel(Value value) const {
    return values_[static_cast<std::size_t>(value)];
}

QString PlayerPanel::text(Value value) const {
    return valueLabel(value)->text();
}

void PlayerPanel::setText(Value value, const QString& text) {
    valueLabel(value)->setText(text);
}

void PlayerPanel::setIcon(const QIcon& icon) {
    image_->setPixmap(icon.pixmap(kImageSize, kImageSize));
}

void PlayerPanel::setWinampBlockVisible(bool visible) {
    for (QWidget* widget : winampBlock_) widget->setVisible(visible);
}

bool PlayerPanel::winampBlockVisible() const {
    return !separator_->isHidden();
}

void PlayerPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    image_->move(width() - kImageSize - kImageMargin, kImageMargin);
    separator_->resize(width() - 16, 7);
}

}  // namespace kestrune
