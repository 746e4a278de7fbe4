/*
 * Puts off making a panel's labels until the panel is first shown or a label is first asked for.
 * Until then value texts wait in keptTexts_, and setValueLabel hands each one to its label as
 * build() makes it; after that, reads and writes go to the labels.
 */
#include "ui/widgets/LazyPanel.h"

#include "ui/widgets/IconLookup.h"
#include "ui/widgets/PanelLabels.h"

namespace kestrune {

namespace {

constexpr int kImageSize = 41;

}  // namespace

LazyPanel::LazyPanel(std::size_t valueCount, QWidget* parent)
    : QWidget(parent), keptTexts_(valueCount), labels_(valueCount, nullptr) {}

void LazyPanel::ensureBuilt() const {
    if (built_) return;
    auto* self = const_cast<LazyPanel*>(this);
    // Set before build(), so a build() that asks for a label through valueLabelAt or image() does
    // not start building again.
    self->built_ = true;
    self->build();
    // The picture can be shown only once build() has handed over the image label.
    self->showPicture();
}

void LazyPanel::setValueLabel(std::size_t index, QLabel* label) {
    // at() throws for an index at or past valueCount.
    labels_.at(index) = label;
    setValueLabelText(label, keptTexts_[index]);
    // From here on the text lives only in the label.
    keptTexts_[index].clear();
}

void LazyPanel::setImageLabel(QLabel* image) {
    image_ = image;
}

QLabel* LazyPanel::valueLabelAt(std::size_t index) const {
    ensureBuilt();
    return labels_.at(index);
}

QString LazyPanel::valueText(std::size_t index) const {
    if (!built_) return keptTexts_.at(index);
    const QLabel* label = labels_.at(index);
    return label ? label->text() : QString();
}

void LazyPanel::setValueText(std::size_t index, const QString& text) {
    if (!built_) {
        keptTexts_.at(index) = text;
    } else if (QLabel* label = labels_.at(index)) {
        setValueLabelText(label, text);
    }
}

void LazyPanel::setIconOfFile(const QString& path) {
    iconFile_ = path;
    if (built_) showPicture();
}

void LazyPanel::setIcon(const QIcon& icon) {
    icon_ = icon;
    iconFile_.clear();
    if (built_) showPicture();
}

QLabel* LazyPanel::image() const {
    ensureBuilt();
    return image_;
}

// A file whose kind has no icon leaves the picture as it was.
void LazyPanel::showPicture() {
    if (!iconFile_.isEmpty()) {
        const QIcon icon = iconForFileType(iconFile_);
        if (!icon.isNull()) icon_ = icon;
        // Cleared even when nothing was found, so each path is looked up once.
        iconFile_.clear();
    }
    if (image_ && !icon_.isNull()) image_->setPixmap(icon_.pixmap(kImageSize, kImageSize));
}

// Labels made while the panel is being shown are not shown with it, as they
// are when made before: show them, except those the panel has hidden.
void LazyPanel::showEvent(QShowEvent* event) {
    if (!built_) {
        ensureBuilt();
        for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            const bool hiddenOnPurpose =
                child->isHidden() && child->testAttribute(Qt::WA_WState_ExplicitShowHide);
            if (!hiddenOnPurpose) child->show();
        }
    }
    QWidget::showEvent(event);
}

}  // namespace kestrune
