#pragma once

#include <QApplication>
#include <QHelpEvent>
#include <QTextDocument>
#include <QWidget>

namespace kestrune::test {

// The tooltip a hover over `widget` shows, as the plain text it reads as;
// empty when there is none.
inline QString tooltipAfterHover(QWidget* widget) {
    const QPoint at(2, 2);
    QHelpEvent hover(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &hover);
    if (widget->toolTip().isEmpty()) return {};
    QTextDocument document;
    document.setHtml(widget->toolTip());
    return document.toPlainText();
}

}  // namespace kestrune::test
