#include "ui/app/HistoryBox.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>

#include "ui/widgets/AccessibleText.h"

namespace kestrune {

namespace {

// Qt names a combo box on Linux by its shown text; this one keeps its name.
class HistoryBoxAccessible : public AccessibleTextWidget {
  public:
    explicit HistoryBoxAccessible(QWidget* widget)
        : AccessibleTextWidget(widget, QAccessible::ComboBox) {}

    QString shownText() const override { return box()->currentText(); }

    QAccessible::State state() const override {
        QAccessible::State state = AccessibleTextWidget::state();
        state.expandable = true;
        state.expanded = box()->view()->isVisible();
        state.collapsed = !state.expanded;
        return state;
    }

    // The lines, as the list the box drops down.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(box()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && child->object() == box()->view() ? 0 : -1;
    }

    // The shown line is selected whole, as Ctrl+A leaves it.
    int selectionCount() const override { return shownText().isEmpty() ? 0 : 1; }
    void selection(int index, int* startOffset, int* endOffset) const override {
        *startOffset = 0;
        *endOffset = index == 0 ? characterCount() : 0;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction()) {
            if (box()->view()->isVisible())
                box()->hidePopup();
            else
                box()->showPopup();
        }
    }

  private:
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
};

}  // namespace

bool HistoryBox::takesKey(const QKeyEvent* key) const {
    return !currentText().isEmpty() &&
           (key->matches(QKeySequence::Copy) || key->matches(QKeySequence::SelectAll));
}

bool HistoryBox::event(QEvent* event) {
    // Asked before any shortcut: an accepted key comes here as a key press.
    if (event->type() == QEvent::ShortcutOverride && takesKey(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QComboBox::event(event);
}

void HistoryBox::keyPressEvent(QKeyEvent* event) {
    if (!takesKey(event)) return QComboBox::keyPressEvent(event);
    if (event->matches(QKeySequence::Copy)) QGuiApplication::clipboard()->setText(currentText());
    // Select all: the whole line is the selection already.
    event->accept();
}

HistoryBox::HistoryBox(QWidget* parent) : QComboBox(parent) {
    installAccessibleFactory(accessibleFor<HistoryBox, HistoryBoxAccessible>);
    setEditable(false);
    setAccessibleName(QStringLiteral("Command history"));
}

}  // namespace kestrune
