#include "core/services/StoreWait.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QThread>

#include "core/services/QtEventSink.h"

namespace kestrune {

namespace {

bool onWindowThread() {
    const QCoreApplication* application = QCoreApplication::instance();
    return application && QThread::currentThread() == application->thread();
}

}  // namespace

void StoreWaitInWindows::waiting() {
    if (!onWindowThread()) return;
    if (!busy_) {
        busy_ = true;
        events_.hold();
        if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
            QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void StoreWaitInWindows::waitEnded() {
    if (!busy_) return;
    busy_ = false;
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        QGuiApplication::restoreOverrideCursor();
    events_.release();
}

}  // namespace kestrune
