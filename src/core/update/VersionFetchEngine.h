#pragma once

// The network part of an update check: Qt Network, the system's proxies and
// TLS. It is a module of its own (kestrune-network), loaded when the first
// check runs, so that Qt Network and the libraries it brings are not mapped
// at every start of a program that may never check.

#include <QByteArray>
#include <chrono>
#include <optional>

#include "core/update/UpdateAddress.h"
#include "core/update/UpdateFailure.h"
#include "platform/Paths.h"

namespace kestrune {

// How long a check may wait and how much it takes.
struct FetchBounds {
    std::chrono::milliseconds silence{30000};
    std::chrono::milliseconds total{60000};
    qint64 bodyLimit = 64 * 1024;
    int redirections = 5;
};

class VersionFetchEngine {
  public:
    // The moments of a check, each told in an event of its own.
    class Listener {
      public:
        virtual void onHostNotFound() = 0;
        virtual void onAddressKnown() = 0;
        virtual void onConnected() = 0;
        virtual void onRedirected() = 0;
        virtual void onBodyReceived(qint64 received, qint64 announced) = 0;
        virtual void onFinished() = 0;

      protected:
        ~Listener() = default;
    };

    virtual ~VersionFetchEngine() = default;

    virtual void start(const UpdateAddress& address) = 0;
    // The listener hears onFinished() before this returns, and nothing after.
    virtual void cancel() = 0;
    virtual bool running() const = 0;
    virtual bool cancelled() const = 0;
    virtual const std::optional<UpdateFailure>& failure() const = 0;
    virtual int statusCode() const = 0;
    virtual const QByteArray& body() const = 0;
    virtual const FetchBounds& bounds() const = 0;
    virtual void setBounds(const FetchBounds& bounds) = 0;
};

// The module's one entry: an engine that keeps its files below `paths` and
// tells `listener`; the caller owns it.
using MakeVersionFetchEngine = VersionFetchEngine* (*)(const platform::Paths& paths,
                                                       VersionFetchEngine::Listener& listener);
inline constexpr const char* kVersionFetchEngineEntry = "kestruneMakeVersionFetchEngine";

}  // namespace kestrune
