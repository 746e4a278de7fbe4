#pragma once

#include <functional>

#include "platform/Registry.h"

namespace kestrune {

class QtEventSink;

// While a change waits for another program that holds the store, the
// windows go on painting. What the user types or clicks meanwhile, and the
// events of the background work, wait until the change is done, so that no
// command or handler runs in the middle of it.
class StoreWaitInWindows : public platform::StoreWaitListener {
  public:
    explicit StoreWaitInWindows(QtEventSink& events) : events_(events) {}
    void waiting() override;
    void waitEnded() override;

    // Called with true as a wait begins and false as it ends: the windows
    // show a busy cursor meanwhile.
    std::function<void(bool busy)> showBusy;

  private:
    QtEventSink& events_;
    bool busy_ = false;
};

}  // namespace kestrune
