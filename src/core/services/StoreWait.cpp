/*
 * Keeps the windows painting while a change waits for the store, holding the event sink and
 * showing a busy cursor for the whole wait.
 */
#include "core/services/StoreWait.h"

#include <QCoreApplication>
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
    // Called repeatedly during one wait; only the first call holds the sink, and waitEnded
    // releases that single hold.
    if (!busy_) {
        busy_ = true;
        events_.hold();
        if (showBusy) showBusy(true);
    }
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void StoreWaitInWindows::waitEnded() {
    if (!busy_) return;
    busy_ = false;
    if (showBusy) showBusy(false);
    events_.release();
}

}  // namespace kestrune
