/*
 * Replaces a page control's tab bar with rows of equal, flat, checkable buttons, one per page
 * present at construction, and gives them accessibility roles and keyboard movement. The page
 * control alone holds the current index: a click or key sets it through showTab, and follow then
 * checks the matching button and makes it the only Tab-key stop. Layout depends on width alone:
 * perRow and rowsFor feed the size hints, heightForWidth and layOutTabs, which runs on each
 * resize. The hidden tab bar carries a property so that a dedicated accessibility factory can
 * report it without tabs.
 */
#include "ui/app/TabRows.h"

#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QTabBar>
#include <QTabWidget>
#include <algorithm>

#include "ui/widgets/AccessibleText.h"

namespace kestrune {

namespace {

constexpr int kGap = 2;  // between tabs and between rows

// A tab reads as a page tab, selected while its page is shown.
class TabButtonAccessible : public QAccessibleWidget {
  public:
    explicit TabButtonAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::PageTab) {}

    QString text(QAccessible::Text kind) const override {
        if (kind == QAccessible::Name) return button()->text();
        return QAccessibleWidget::text(kind);
    }
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.selectable = true;
        // The selected state is the checked state, which follow keeps equal to the page shown.
        state.selected = button()->isChecked();
        return state;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString& action) override {
        // The press goes through the clicked signal, so an assistive press shows the page and
        // takes focus just as a mouse click does.
        if (action == pressAction()) button()->click();
    }

  private:
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }
};

class TabListAccessible : public QAccessibleWidget {
  public:
    // The rows widget itself reads as the list that holds the tabs.
    explicit TabListAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::PageTabList) {}
};

// The property name set on the hidden tab bar. The factory below answers only for a QTabBar that
// carries it, so other tab bars keep Qt's usual interface.
constexpr const char* kStoodInFor = "kestruneStoodInFor";

// The page control's own tab bar, hidden behind the rows, offers no tabs:
// Qt's would read its current tab as focused beside the control that is.
class HiddenTabBarAccessible : public QAccessibleWidget {
  public:
    explicit HiddenTabBarAccessible(QWidget* widget)
        : QAccessibleWidget(widget, QAccessible::PageTabList) {}
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
};

QAccessibleInterface* hiddenTabBarAccessible(const QString& className, QObject* object) {
    // Any other object gets nullptr, which leaves it to the next factory or to Qt's own.
    if (className != QLatin1String("QTabBar") || !object->property(kStoodInFor).toBool())
        return nullptr;
    return new HiddenTabBarAccessible(static_cast<QWidget*>(object));
}

}  // namespace

TabButton::TabButton(const QString& text, QWidget* parent) : QToolButton(parent) {
    setText(text);
    // Checkable, so the pressed look marks the page shown.
    setCheckable(true);
    setAutoRaise(true);  // flat
    setToolButtonStyle(Qt::ToolButtonTextOnly);
}

TabRows::TabRows(QTabWidget* pages, int tabWidth, QWidget* parent)
    : QWidget(parent), pages_(pages), tabWidth_(tabWidth) {
    installAccessibleFactory(accessibleFor<TabButton, TabButtonAccessible>);
    installAccessibleFactory(accessibleFor<TabRows, TabListAccessible>);
    setAccessibleName(QStringLiteral("Tabs"));
    installAccessibleFactory(hiddenTabBarAccessible);
    pages_->tabBar()->setProperty(kStoodInFor, true);
    // The page control would hand the keyboard on to its hidden tab bar.
    pages_->tabBar()->hide();
    pages_->tabBar()->setFocusPolicy(Qt::NoFocus);
    // Neither the control nor its bar may take focus, so Tab reaches only the button that follow
    // makes a stop.
    pages_->setFocusPolicy(Qt::NoFocus);
    // Buttons are made once, from the pages present now; a page added later gets no button.
    for (int index = 0; index < pages_->count(); ++index) {
        auto* tab = new TabButton(pages_->tabText(index), this);
        // Every tab shares one fixed size, which rowHeight reads from the first tab and the layout
        // arithmetic assumes.
        tab->setFixedSize(tabWidth_, tab->sizeHint().height());
        // The filter sees key presses before the button does.
        tab->installEventFilter(this);
        // The index is captured by value, so each button shows its own page and takes keyboard
        // focus.
        connect(tab, &QToolButton::clicked, this, [this, index] { showTab(index, true); });
        tabs_ << tab;
    }
    connect(pages_, &QTabWidget::currentChanged, this, &TabRows::follow);
    // Called directly because no currentChanged arrives for the index that is already current.
    follow(pages_->currentIndex());
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

int TabRows::rowHeight() const {
    // Zero with no tabs, so an empty widget asks for zero height.
    return tabs_.isEmpty() ? 0 : tabs_.first()->height();
}

int TabRows::perRow(int width) const {
    // Counts a gap between neighbours but none after the last, and gives at least one tab even
    // when the width is narrower than a tab. With tabWidth 100 and width 310: (310 + 2) / 102 = 3.
    return std::max(1, (width + kGap) / (tabWidth_ + kGap));
}

int TabRows::rowsFor(int width) const {
    const int count = static_cast<int>(tabs_.size());
    // Ceiling division: 7 tabs at 3 per row take (7 + 2) / 3 = 3 rows.
    return (count + perRow(width) - 1) / perRow(width);
}

int TabRows::heightForWidth(int width) const {
    const int rows = rowsFor(width);
    // Three rows give 3 * rowHeight + 2 * 2, with no gap below the last row.
    return rows * rowHeight() + std::max(rows - 1, 0) * kGap;
}

QSize TabRows::sizeHint() const {
    const int count = static_cast<int>(tabs_.size());
    // The preferred width puts every tab in one row.
    const int width = count * tabWidth_ + std::max(count - 1, 0) * kGap;
    return {width, heightForWidth(width)};
}

QSize TabRows::minimumSizeHint() const {
    // At its narrowest the widget is one tab wide, with the tabs in a single column.
    return {tabWidth_, heightForWidth(tabWidth_)};
}

void TabRows::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Height follows width, so the tabs are placed again on each resize.
    layOutTabs();
}

void TabRows::layOutTabs() {
    // Row-major order: with 3 columns, index 4 lands in column 1 of row 1.
    const int columns = perRow(width());
    for (int index = 0; index < tabs_.size(); ++index)
        tabs_[index]->move((index % columns) * (tabWidth_ + kGap),
                           (index / columns) * (rowHeight() + kGap));
}

void TabRows::showTab(int index, bool focus) {
    pages_->setCurrentIndex(index);
    // setCurrentIndex emits currentChanged only when the index changes, so follow is called here
    // as well, to check again a tab whose own click unchecked it.
    follow(pages_->currentIndex());  // a click on the current tab leaves it pressed
    if (focus) tabs_[index]->setFocus(Qt::TabFocusReason);
}

// Only the current tab is a stop of the Tab key; the others are reached
// with the arrow keys.
void TabRows::follow(int index) {
    for (int each = 0; each < tabs_.size(); ++each) {
        tabs_[each]->setChecked(each == index);
        tabs_[each]->setFocusPolicy(each == index ? Qt::StrongFocus : Qt::ClickFocus);
    }
}

bool TabRows::moveBy(int step, bool wrap, bool focus) {
    const int count = static_cast<int>(tabs_.size());
    int next = pages_->currentIndex() + step;
    // Wraps both ways: with 5 tabs, 0 - 1 gives ((-1 % 5) + 5) % 5 = 4.
    if (wrap) next = (next % count + count) % count;
    // Without wrap, a step past either end moves nothing, yet the key is still consumed.
    if (next < 0 || next >= count) return true;
    showTab(next, focus);
    return true;
}

bool TabRows::eventFilter(QObject* watched, QEvent* event) {
    // Only key presses on the tab buttons are handled; every other event goes on unchanged.
    if (event->type() != QEvent::KeyPress || !tabs_.contains(watched))
        return QWidget::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const bool control = key->modifiers() & Qt::ControlModifier;
    switch (key->key()) {
        case Qt::Key_Left:
        case Qt::Key_Up:
            return moveBy(-1, false, true);
        case Qt::Key_Right:
        case Qt::Key_Down:
            return moveBy(1, false, true);
        case Qt::Key_Home:
            showTab(0, true);
            return true;
        case Qt::Key_End:
            showTab(static_cast<int>(tabs_.size()) - 1, true);
            return true;
        case Qt::Key_Tab:
        case Qt::Key_PageDown:
            // Plain Tab and Backtab fall through to normal focus movement; with Ctrl they step
            // through the tabs and wrap.
            if (control) return moveBy(1, true, true);
            break;
        case Qt::Key_Backtab:
        case Qt::Key_PageUp:
            if (control) return moveBy(-1, true, true);
            break;
        default:
            break;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace kestrune
