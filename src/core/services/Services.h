#pragma once

#include <QUrl>
#include <functional>
#include <memory>

#include "core/services/QtEventSink.h"
#include "core/services/StoreWait.h"
#include "platform/FileGrep.h"
#include "platform/Paths.h"
#include "platform/Registry.h"

namespace kestrune {

// The platform as the program reaches it, built once at start. Tests build
// their own with temporary folders.
class Services {
  public:
    explicit Services(platform::Paths paths);
    ~Services();

    const platform::Paths& paths() const { return paths_; }
    platform::RegistryStore& registry() { return *registry_; }
    platform::SearchEngine& searchEngine() { return *searchEngine_; }
    // What a change that waits for the store does meanwhile.
    StoreWaitInWindows& storeWait() { return *storeWait_; }

    // Hands an address to the system to open (web browser, mail program);
    // false when the system cannot open it. Opening needs the desktop: the
    // windows put the desktop's opener in place.
    std::function<bool(const QUrl&)> openUrl = [](const QUrl&) { return false; };

  private:
    platform::Paths paths_;
    std::unique_ptr<platform::RegistryStore> registry_;
    std::unique_ptr<QtEventSink> events_;
    std::unique_ptr<StoreWaitInWindows> storeWait_;
    std::unique_ptr<platform::SearchEngine> searchEngine_;
};

}  // namespace kestrune
