#include "platform/qt/QtEventSink.h"

namespace kestrune {

void QtEventSink::post(std::function<void()> event) {
    QMetaObject::invokeMethod(this, std::move(event), Qt::QueuedConnection);
}

}  // namespace kestrune
