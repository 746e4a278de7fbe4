#pragma once

#include <QAccessibleWidget>
#include <QString>
#include <QWidget>

namespace kestrune {

// A widget read by assistive technology under a name of its own (a caption,
// "Command history") whose shown text is offered as its text, read-only, so
// that a reader that reads text finds the value rather than only the name.
class AccessibleTextWidget : public QAccessibleWidget, public QAccessibleTextInterface {
  public:
    AccessibleTextWidget(QWidget* widget, QAccessible::Role role);

    // The text the widget shows now.
    virtual QString shownText() const = 0;

    QString text(QAccessible::Text kind) const override;
    void* interface_cast(QAccessible::InterfaceType type) override;

    // QAccessibleTextInterface: the shown text, without selection or caret.
    void selection(int selectionIndex, int* startOffset, int* endOffset) const override;
    int selectionCount() const override;
    void addSelection(int startOffset, int endOffset) override;
    void removeSelection(int selectionIndex) override;
    void setSelection(int selectionIndex, int startOffset, int endOffset) override;
    int cursorPosition() const override;
    void setCursorPosition(int position) override;
    QString text(int startOffset, int endOffset) const override;
    int characterCount() const override;
    QRect characterRect(int offset) const override;
    int offsetAtPoint(const QPoint& point) const override;
    void scrollToSubstring(int startIndex, int endIndex) override;
    QString attributes(int offset, int* startOffset, int* endOffset) const override;
};

// Installs `factory` for assistive technology once per factory.
void installAccessibleFactory(QAccessible::InterfaceFactory factory);

// A factory that reads every widget of class `Widget` through `Accessible`.
template <typename Widget, typename Accessible>
QAccessibleInterface* accessibleFor(const QString& className, QObject* object) {
    if (className != QLatin1String(Widget::staticMetaObject.className()) || !object->isWidgetType())
        return nullptr;
    return new Accessible(static_cast<QWidget*>(object));
}

}  // namespace kestrune
