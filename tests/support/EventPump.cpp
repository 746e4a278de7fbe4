/*
 * Waits on a condition by running the Qt event loop in short slices, so a test can wait without
 * blocking signals and replies.
 */
#include "support/EventPump.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

namespace kestrune::test {

bool pumpUntil(const std::function<bool()>& done, int timeoutMs) {
    const QDeadlineTimer limit(timeoutMs);
    while (!done() && !limit.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Checked once more after the loop, so a condition met during the last slice still counts.
    return done();
}

}  // namespace kestrune::test
