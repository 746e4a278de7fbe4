/*
 * Takes an item view's current index away when the view loses the focus and gives it back when the
 * focus returns, through an event filter that the view owns. The taken index is held as a
 * persistent index, so it follows moved rows.
 */
#include "ui/widgets/CurrentItemWithFocus.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QItemSelectionModel>
#include <QPersistentModelIndex>

namespace kestrune {

namespace {

class CurrentItemKeeper : public QObject {
  public:
    explicit CurrentItemKeeper(QAbstractItemView* view) : QObject(view), view_(view) {
        if (!view->hasFocus()) putAway();
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::FocusIn) bringBack();
        if (event->type() == QEvent::FocusOut) putAway();
        return false;
    }

  private:
    void putAway() {
        if (!view_->selectionModel()) return;
        // Only a valid index is kept, so a second focus-out does not replace the remembered item
        // with an empty one.
        if (view_->currentIndex().isValid()) kept_ = view_->currentIndex();
        // NoUpdate leaves the selection as it is.
        view_->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
    void bringBack() {
        // An index set meanwhile, or a kept row that has since been removed, leaves things as they
        // are.
        if (!view_->selectionModel() || view_->currentIndex().isValid() || !kept_.isValid()) return;
        view_->selectionModel()->setCurrentIndex(kept_, QItemSelectionModel::NoUpdate);
    }

    QAbstractItemView* view_;
    QPersistentModelIndex kept_;
};

}  // namespace

void keepCurrentItemOnlyWithFocus(QAbstractItemView* view) {
    view->installEventFilter(new CurrentItemKeeper(view));
}

}  // namespace kestrune
