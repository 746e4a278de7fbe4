/*
 * Paints a 20-pixel caption strip: a gradient that changes with the window's active state, the
 * application name in bold cyan, and the caption text after it in white or light grey.
 */
#include "ui/app/CaptionBar.h"

#include <QEvent>
#include <QLinearGradient>
#include <QPainter>

namespace kestrune {

CaptionBar::CaptionBar(QWidget* parent) : QWidget(parent) {
    setFixedHeight(20);
    setAccessibleName(appNameText() + QLatin1Char(' ') + captionText());
}

QColor CaptionBar::leftColour(bool active) const {
    return active ? Qt::blue : Qt::gray;
}

QColor CaptionBar::rightColour(bool active) const {
    return active ? QColor(0, 0, 128) : Qt::black;
}

bool CaptionBar::event(QEvent* event) {
    // The colours depend on isActiveWindow, so a change of activation has to trigger a repaint.
    if (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)
        update();
    return QWidget::event(event);
}

void CaptionBar::paintEvent(QPaintEvent*) {
    const bool active = isActiveWindow();
    QPainter painter(this);
    QLinearGradient gradient(rect().topLeft(), rect().topRight());
    gradient.setColorAt(0, leftColour(active));
    gradient.setColorAt(1, rightColour(active));
    painter.fillRect(rect(), gradient);

    QFont bold = font();
    bold.setBold(true);
    painter.setFont(bold);
    painter.setPen(Qt::cyan);  // aqua, active and inactive
    const QRect area = rect().adjusted(6, 0, -6, 0);
    painter.drawText(area, Qt::AlignVCenter | Qt::AlignLeft, appNameText());
    // The caption starts where the bold name and one space end, both measured in the bold font, so
    // the two texts never overlap.
    const int offset = QFontMetrics(bold).horizontalAdvance(appNameText() + QLatin1Char(' '));
    painter.setFont(font());
    painter.setPen(active ? Qt::white : Qt::lightGray);
    painter.drawText(area.adjusted(offset, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                     captionText());
}

}  // namespace kestrune
