/*
 * Owns the platform services and wires them together: the store reports its waits to a listener
 * that holds back what the search engine posts.
 */
#include "core/services/Services.h"

namespace kestrune {

Services::Services(platform::Paths paths)
    : paths_(std::move(paths)),
      registry_(std::make_unique<platform::RegistryStore>(paths_.configDir)),
      events_(std::make_unique<QtEventSink>()),
      storeWait_(std::make_unique<StoreWaitInWindows>(*events_)),
      searchEngine_(std::make_unique<platform::SearchEngine>(*events_)) {
    registry_->setWaitListener(storeWait_.get());
}

Services::~Services() {
    // Detached first, because members are destroyed in reverse order, so the store outlives the
    // listener.
    registry_->setWaitListener(nullptr);
}

}  // namespace kestrune
