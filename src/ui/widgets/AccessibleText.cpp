/*
 * Gives a widget an accessible interface that exposes its shown text as read-only text. The name
 * falls back to that text, and the text interface serves ranges of it. Selection, cursor and
 * geometry calls report nothing or are ignored. installAccessibleFactory hands each distinct
 * factory to Qt only once, however often it is called.
 */
#include "ui/widgets/AccessibleText.h"

#include <set>

namespace kestrune {

AccessibleTextWidget::AccessibleTextWidget(QWidget* widget, QAccessible::Role role)
    : QAccessibleWidget(widget, role) {}

// The name is the widget's accessible name; the shown text is its value and
// its text, and no longer its description.
QString AccessibleTextWidget::text(QAccessible::Text kind) const {
    switch (kind) {
        case QAccessible::Name:
            // An empty accessible name falls back to the shown text, so a widget without a name is
            // still announced by what it shows.
            return widget()->accessibleName().isEmpty() ? shownText() : widget()->accessibleName();
        case QAccessible::Value:
            return shownText();
        case QAccessible::Description:
            return widget()->accessibleDescription();
        default:
            return QAccessibleWidget::text(kind);
    }
}

void* AccessibleTextWidget::interface_cast(QAccessible::InterfaceType type) {
    // Only the text interface is answered here; every other type goes to the base class.
    if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
}

// Reports an empty selection at offset 0, matching a selection count of 0; the setters below
// ignore their arguments.
void AccessibleTextWidget::selection(int, int* startOffset, int* endOffset) const {
    *startOffset = *endOffset = 0;
}

int AccessibleTextWidget::selectionCount() const {
    return 0;
}

void AccessibleTextWidget::addSelection(int, int) {}

void AccessibleTextWidget::removeSelection(int) {}

void AccessibleTextWidget::setSelection(int, int, int) {}

int AccessibleTextWidget::cursorPosition() const {
    return 0;
}

void AccessibleTextWidget::setCursorPosition(int) {}

QString AccessibleTextWidget::text(int startOffset, int endOffset) const {
    const QString whole = shownText();
    // Offsets are clamped: a negative or too large end means the end of the text, and a negative
    // start means 0. For "Ready", text(2, -1) gives "ady" and text(4, 2) gives an empty string.
    if (endOffset < 0 || endOffset > whole.size()) endOffset = int(whole.size());
    if (startOffset < 0) startOffset = 0;
    return startOffset >= endOffset ? QString() : whole.mid(startOffset, endOffset - startOffset);
}

int AccessibleTextWidget::characterCount() const {
    return int(shownText().size());
}

QRect AccessibleTextWidget::characterRect(int) const {
    return {};
}

int AccessibleTextWidget::offsetAtPoint(const QPoint&) const {
    return -1;
}

void AccessibleTextWidget::scrollToSubstring(int, int) {}

// Reports the whole text as one run with no attributes, whatever the offset.
QString AccessibleTextWidget::attributes(int offset, int* startOffset, int* endOffset) const {
    *startOffset = 0;
    *endOffset = characterCount();
    Q_UNUSED(offset);
    return {};
}

void installAccessibleFactory(QAccessible::InterfaceFactory factory) {
    // The set remembers the factories already installed, so repeated calls with the same factory
    // install it only once.
    static std::set<QAccessible::InterfaceFactory> installed;
    if (installed.insert(factory).second) QAccessible::installFactory(factory);
}

}  // namespace kestrune
