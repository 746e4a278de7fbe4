#include "inventory/PanelLabels.h"

#include <QApplication>
#include <QPalette>

#include "core/FitText.h"

namespace kestrune {

namespace {

// The captions stand a pixel larger than the window texts.
QFont captionFont() {
    return formFont(12);
}

constexpr const char* kImageProperty = "kestruneImage";

QColor highlightColour() {
    return QApplication::palette().color(QPalette::Highlight);
}

}  // namespace

QLabel* makeCaptionLabel(QWidget* parent, const QString& text, int x, int y, int maxWidth) {
    auto* label = new QLabel(text, parent);
    label->setFont(fontFitting(captionFont(), text, maxWidth));
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, highlightColour());
    label->setPalette(palette);
    label->move(x, y);
    label->adjustSize();
    return label;
}

QLabel* makeValueLabel(QWidget* parent, const QString& text, int x, int y, int width) {
    auto* label = new QLabel(text, parent);
    label->move(x, y);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->resize(width > 0 ? width : 180, label->sizeHint().height());
    return label;
}

QLabel* makeImageLabel(QWidget* parent, int size) {
    auto* image = new QLabel(parent);
    image->setProperty(kImageProperty, true);
    image->setFixedSize(size, size);
    image->setScaledContents(true);
    return image;
}

bool isCaptionLabel(const QLabel* label) {
    return label->palette().color(QPalette::WindowText) == highlightColour();
}

void clearValueLabels(QWidget* root) {
    for (QLabel* label : root->findChildren<QLabel*>()) {
        if (!label->property(kImageProperty).toBool() && !isCaptionLabel(label)) label->clear();
    }
}

}  // namespace kestrune
