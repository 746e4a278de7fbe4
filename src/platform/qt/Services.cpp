#include "platform/qt/Services.h"

namespace kestrune {

Services::Services(platform::Paths paths, std::unique_ptr<Dialogs> dialogs)
    : paths_(std::move(paths)),
      registry_(std::make_unique<platform::RegistryStore>(paths_.configDir)),
      dialogs_(std::move(dialogs)),
      events_(std::make_unique<QtEventSink>()),
      searchEngine_(std::make_unique<platform::SearchEngine>(*events_)) {}

Services::~Services() = default;

}  // namespace kestrune
