#pragma once

#include <QByteArray>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <functional>
#include <optional>

#include "core/update/VersionFetchEngine.h"

class QNetworkAccessManager;

namespace kestrune {

class SystemProxies;

// The update check's fetch on Qt Network: through the system's proxy, over
// TLS where the address says https, following at most five redirections
// (never from https to http), within its bounds; only a whole success
// answer that is a version file replaces version.ini and Head.txt, each
// through a temporary file of this check's own.
class NetworkFetchEngine : public QObject, public VersionFetchEngine {
    Q_OBJECT
  public:
    NetworkFetchEngine(platform::Paths paths, Listener& listener);
    ~NetworkFetchEngine() override;

    void start(const UpdateAddress& address) override;
    void cancel() override;
    bool running() const override { return running_; }
    bool cancelled() const override { return cancelled_; }
    const std::optional<UpdateFailure>& failure() const override { return failure_; }
    int statusCode() const override { return statusCode_; }
    const QByteArray& body() const override { return body_; }
    const FetchBounds& bounds() const override { return bounds_; }
    void setBounds(const FetchBounds& bounds) override { bounds_ = bounds; }

  private:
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
    void tell(std::function<void()> event);
    void dropReply();

    UpdateFailure failureOf(QNetworkReply::NetworkError error, const QString& errorText) const;
    UpdateFailure silenceFailure() const;
    QString host() const;
    QString proxyInUse() const;
    QString seconds(std::chrono::milliseconds duration) const;

    platform::Paths paths_;
    Listener& listener_;
    FetchBounds bounds_;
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

}  // namespace kestrune
