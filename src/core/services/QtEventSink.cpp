#include "core/services/QtEventSink.h"

namespace kestrune {

void QtEventSink::post(std::function<void()> event) {
    QMetaObject::invokeMethod(
        this, [this, event = std::move(event)]() mutable { deliver(std::move(event)); },
        Qt::QueuedConnection);
}

// Behind events kept earlier, an event waits its turn.
void QtEventSink::deliver(std::function<void()> event) {
    if (holds_ > 0 || !kept_.empty()) {
        kept_.push_back(std::move(event));
        return;
    }
    event();
}

void QtEventSink::hold() {
    ++holds_;
}

void QtEventSink::release() {
    if (--holds_ == 0 && !kept_.empty())
        QMetaObject::invokeMethod(this, &QtEventSink::deliverKept, Qt::QueuedConnection);
}

// An event may hold the sink again, or open a box whose own loop delivers
// later events: those join the queue behind the ones still kept.
void QtEventSink::deliverKept() {
    while (holds_ == 0 && !kept_.empty()) {
        std::function<void()> event = std::move(kept_.front());
        kept_.pop_front();
        event();
    }
}

}  // namespace kestrune
