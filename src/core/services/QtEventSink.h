#pragma once

#include <QObject>
#include <deque>

#include "platform/FileGrep.h"

namespace kestrune {

// Posts events to the thread that owns this object (the user-interface
// thread); Qt's queued delivery keeps them in order.
class QtEventSink : public QObject, public platform::EventSink {
    Q_OBJECT
  public:
    using QObject::QObject;
    void post(std::function<void()> event) override;

    // While held, events that arrive are kept, in order, and run once the
    // last hold is released: no handler runs in the middle of a change that
    // waits for the store.
    void hold();
    void release();

  private:
    void deliver(std::function<void()> event);
    void deliverKept();

    int holds_ = 0;
    std::deque<std::function<void()>> kept_;
};

}  // namespace kestrune
