#pragma once

#include <QByteArray>
#include <QObject>
#include <memory>
#include <optional>

#include "core/update/UpdateAddress.h"
#include "core/update/UpdateFailure.h"
#include "core/update/UpdateFiles.h"
#include "core/update/VersionFetchEngine.h"
#include "platform/Paths.h"

namespace kestrune {

// One update check's download of the version file, on Qt Network: through
// the system's proxy, over TLS where the address says https, following at
// most five redirections (never from https to http). It never waits without
// end: 30 seconds without a byte, 60 seconds in all, and a body larger than
// 64 KiB end it with a failure that names what happened. The body is kept in
// memory; only a whole success answer that is a version file replaces
// version.ini and Head.txt, each through a temporary file of this check's
// own, so that a failed check keeps the last good ones and checks running
// at the same time (the window and a report) never meet.
//
// The Version Checker follows a check through the signals; the report waits
// for it (fetchVersionFileNow). The network part is the module
// kestrune-network (VersionFetchEngine.h), loaded when the first of these
// is made.
class VersionFileFetch : public QObject, private VersionFetchEngine::Listener {
    Q_OBJECT
  public:
    using Bounds = FetchBounds;

    explicit VersionFileFetch(platform::Paths paths, QObject* parent = nullptr);
    ~VersionFileFetch() override;

    // Starts a check of `address`; it ends with finished(), never within
    // this call. Each signal comes in an event of its own.
    void start(const UpdateAddress& address);
    // Ends the check under way at once: finished() is emitted before this
    // returns, with no failure, and nothing else of the check after it.
    void cancel();

    bool running() const;
    bool cancelled() const;
    // How the last check ended; none after a success or a cancel.
    const std::optional<UpdateFailure>& failure() const;
    // The status of the answer under way or of the last one; 0 before its
    // header.
    int statusCode() const;
    static bool isSuccess(int statusCode) { return statusCode >= 200 && statusCode < 299; }
    // The body received so far; after a success, the version file.
    const QByteArray& body() const;
    // Whether the body is a version file: a section [Versions] with a key.
    static bool holdsVersions(const QByteArray& body);

  signals:
    // The host's name was not found; it is looked up once more.
    void hostNotFound();
    // The connection to the host (or the proxy) starts: its address is known.
    void addressKnown();
    // The request has gone out on an open connection.
    void connected();
    // The answer sends the check to another address, which it follows.
    void redirected();
    // A block of the body has arrived and is in body(); `announced` is the
    // Content-Length, or -1.
    void bodyReceived(qint64 received, qint64 announced);
    // The check is over: saved, failed or cancelled.
    void finished();

  private:
    friend class VersionFileFetchTestAccess;

    void onHostNotFound() override { emit hostNotFound(); }
    void onAddressKnown() override { emit addressKnown(); }
    void onConnected() override { emit connected(); }
    void onRedirected() override { emit redirected(); }
    void onBodyReceived(qint64 received, qint64 announced) override {
        emit bodyReceived(received, announced);
    }
    void onFinished() override { emit finished(); }

    // The network module's engine; none where the module could not be
    // loaded, and then every check fails with `missing_`.
    std::unique_ptr<VersionFetchEngine> engine_;
    std::optional<UpdateFailure> missing_;
    Bounds bounds_;  // without an engine
    bool running_ = false;
    QByteArray noBody_;
};

// Runs one check of the address and waits for it: the report's fetch.
// Returns its failure, or none when the version file was saved; the body
// is left in `body`.
std::optional<UpdateFailure> fetchVersionFileNow(const platform::Paths& paths,
                                                 const UpdateAddress& address, QByteArray& body);

}  // namespace kestrune
