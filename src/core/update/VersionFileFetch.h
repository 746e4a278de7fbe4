#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <chrono>
#include <functional>
#include <optional>

#include "core/update/UpdateAddress.h"
#include "core/update/UpdateFailure.h"
#include "platform/Paths.h"

class QNetworkAccessManager;

namespace kestrune {

class SystemProxies;

// Where the version file and the response header are kept.
QString versionFilePath(const platform::Paths& paths);
QString headerFilePath(const platform::Paths& paths);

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
// for it (fetchVersionFileNow).
class VersionFileFetch : public QObject {
    Q_OBJECT
  public:
    struct Bounds {
        std::chrono::milliseconds silence{30000};
        std::chrono::milliseconds total{60000};
        qint64 bodyLimit = 64 * 1024;
        int redirections = 5;
    };

    explicit VersionFileFetch(platform::Paths paths, QObject* parent = nullptr);
    ~VersionFileFetch() override;

    // Starts a check of `address`; it ends with finished(), never within
    // this call. Each signal comes in an event of its own.
    void start(const UpdateAddress& address);
    // Ends the check under way at once: finished() is emitted before this
    // returns, with no failure, and nothing else of the check after it.
    void cancel();

    bool running() const { return running_; }
    bool cancelled() const { return cancelled_; }
    // How the last check ended; none after a success or a cancel.
    const std::optional<UpdateFailure>& failure() const { return failure_; }
    // The status of the answer under way or of the last one; 0 before its
    // header.
    int statusCode() const { return statusCode_; }
    static bool isSuccess(int statusCode) { return statusCode >= 200 && statusCode < 299; }
    // The body received so far; after a success, the version file.
    const QByteArray& body() const { return body_; }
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

    enum class Stage { Idle, ProxyLookup, HostLookup, Connecting, Waiting, Receiving };

    QNetworkAccessManager& manager();
    void request();
    void watch(QNetworkReply* reply);
    bool reach(Stage stage);
    void heardFromServer();
    void takeHeader();
    void takeBody();
    void follow(const QUrl& target);
    void replyFinished();
    void save();
    void fail(UpdateFailure failure);
    void fellSilent();
    void tookTooLong();
    void end();
    void tell(std::function<void()> signal);
    void dropReply();

    UpdateFailure failureOf(QNetworkReply::NetworkError error, const QString& errorText) const;
    UpdateFailure silenceFailure() const;
    QString host() const;
    QString proxyInUse() const;
    QString seconds(std::chrono::milliseconds duration) const;

    platform::Paths paths_;
    Bounds bounds_;
    QNetworkAccessManager* manager_ = nullptr;
    SystemProxies* proxies_ = nullptr;  // owned by the manager
    QPointer<QNetworkReply> reply_;
    QTimer silence_;
    QTimer total_;

    UpdateAddress address_;
    QUrl url_;  // the address of the request under way, after redirections
    Stage stage_ = Stage::Idle;
    bool running_ = false;
    bool cancelled_ = false;
    bool lookedUpAgain_ = false;
    int redirections_ = 0;  // followed in this check
    int check_ = 0;         // counts the checks, so a late answer knows its own
    std::optional<UpdateFailure> failure_;
    int statusCode_ = 0;
    qint64 announced_ = -1;
    QByteArray body_;
    QByteArray head_;
    QStringList certificateProblems_;  // what the TLS layer found wrong
    QString proxyAsking_;              // the proxy that asked for a login
};

// Runs one check of the address and waits for it: the report's fetch.
// Returns its failure, or none when the version file was saved; the body
// is left in `body`.
std::optional<UpdateFailure> fetchVersionFileNow(const platform::Paths& paths,
                                                 const UpdateAddress& address, QByteArray& body);

}  // namespace kestrune
