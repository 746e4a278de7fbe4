#pragma once

#include <QList>
#include <QToolButton>
#include <QWidget>

class QTabWidget;

namespace kestrune {

// One tab: a flat button that stays pressed while its page is shown.
class TabButton : public QToolButton {
    Q_OBJECT
  public:
    explicit TabButton(const QString& text, QWidget* parent);
};

// The tabs of a page control drawn as flat buttons of one width, in as many
// rows as the width needs (rows are not stretched), standing in for the page
// control's own tab bar, which is hidden. The Tab key reaches the current
// tab; the arrow keys, Home and End move between tabs and show them, as do
// Ctrl+Tab and Ctrl+Page Down and their reverses. Assistive technology reads
// a page tab list.
class TabRows : public QWidget {
    Q_OBJECT
  public:
    TabRows(QTabWidget* pages, int tabWidth, QWidget* parent = nullptr);

    QList<TabButton*> tabs() const { return tabs_; }
    // Rows the tabs take at the present width.
    int rowCount() const { return rowsFor(width()); }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    int perRow(int width) const;
    int rowsFor(int width) const;
    int rowHeight() const;
    void layOutTabs();
    void showTab(int index, bool focus);
    void follow(int index);
    bool moveBy(int step, bool wrap, bool focus);

    QTabWidget* pages_;
    int tabWidth_;
    QList<TabButton*> tabs_;
};

}  // namespace kestrune
