/*
 * Pushes the busy cursor onto Qt's stack of override cursors or pops it, so each true needs a
 * later false; a non-GUI application is skipped.
 */
#include "ui/widgets/BusyCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace kestrune {

void showBusyCursor(bool busy) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return;
    if (busy)
        QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    else
        QGuiApplication::restoreOverrideCursor();
}

}  // namespace kestrune
