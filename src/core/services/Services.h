#pragma once

#include <QDesktopServices>
#include <QUrl>
#include <functional>
#include <memory>

#include "commands/Dialogs.h"
#include "core/services/QtEventSink.h"
#include "core/services/StoreWait.h"
#include "platform/FileGrep.h"
#include "platform/Paths.h"
#include "platform/Registry.h"

namespace kestrune {

// The platform as the windows reach it, built once at start. Tests build
// their own with temporary folders and scripted dialogs.
class Services {
  public:
    Services(platform::Paths paths, std::unique_ptr<Dialogs> dialogs);
    ~Services();

    const platform::Paths& paths() const { return paths_; }
    platform::RegistryStore& registry() { return *registry_; }
    Dialogs& dialogs() { return *dialogs_; }
    platform::SearchEngine& searchEngine() { return *searchEngine_; }

    // Hands an address to the system to open (web browser, mail program);
    // false when the system cannot open it.
    std::function<bool(const QUrl&)> openUrl = [](const QUrl& url) {
        return QDesktopServices::openUrl(url);
    };

  private:
    platform::Paths paths_;
    std::unique_ptr<platform::RegistryStore> registry_;
    std::unique_ptr<Dialogs> dialogs_;
    std::unique_ptr<QtEventSink> events_;
    std::unique_ptr<StoreWaitInWindows> storeWait_;
    std::unique_ptr<platform::SearchEngine> searchEngine_;
};

}  // namespace kestrune
