#pragma once

#include <QObject>

#include "platform/FileGrep.h"

namespace kestrune {

// Posts events to the thread that owns this object (the user-interface
// thread); Qt's queued delivery keeps them in order.
class QtEventSink : public QObject, public platform::EventSink {
    Q_OBJECT
  public:
    using QObject::QObject;
    void post(std::function<void()> event) override;
};

}  // namespace kestrune
