// The HTTP/1.0 client on a bare socket that the update check used before it
// went to Qt Network, kept as it was: the anchor the new fetch is measured
// against (bench/update_fetch.sh). Nothing else uses it.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QUrl>
#include <exception>
#include <functional>

class QEventLoop;
class QTcpSocket;
class QTimer;

namespace kestrune::anchor {

// A plain HTTP/1.0 client that saves the response body and header to files
// and reports each step as an event. `get` returns only when the transfer has
// ended; while it waits, the window's events keep flowing. Failures (host
// lookup, connection, a server silent for too long, abort, a broken or
// oversized response) are raised as platform::Error from `get`.
class OldHttpClient : public QObject {
    Q_OBJECT
  public:
    // Looks a host name up; an empty list means the host is unknown.
    using Resolver = std::function<QList<QHostAddress>(const QString& host)>;

    explicit OldHttpClient(QObject* parent = nullptr);
    ~OldHttpClient() override;

    // Events. A handler may run pending window events and may call abort().
    std::function<void()> onHostResolved;
    // Set `handled` to look the host up once more before giving up.
    std::function<void(bool& handled)> onInvalidHost;
    std::function<void()> onConnect;
    // The connection could not be made, or the server fell silent.
    std::function<void()> onConnectionFailed;
    // Only sent when the report level is above 0: the response's status line.
    std::function<void(const QString& status)> onStatus;
    // Set `handled` to end the transfer without following the redirection.
    std::function<void(bool& handled)> onRedirect;
    // Once per block of body data, after it has been written to the body
    // file. `announced` is the Content-Length, or -1 when there is none.
    std::function<void(qint64 received, qint64 announced)> onPacketReceived;
    // The transfer ended with a success status.
    std::function<void()> onSuccess;
    // The transfer ended with a status that is neither success nor redirection.
    std::function<void(int statusCode, const QString& reason)> onFailure;

    void setBodyFile(const QString& path) { bodyPath_ = path; }
    QString bodyFile() const { return bodyPath_; }
    void setHeaderFile(const QString& path) { headerPath_ = path; }
    QString headerFile() const { return headerPath_; }
    // File modes: when off, body or header are not written to a file.
    void setInputFileMode(bool on) { bodyToFile_ = on; }
    void setOutputFileMode(bool on) { headerToFile_ = on; }
    void setReportLevel(int level) { reportLevel_ = level; }
    // A body larger than this stops the transfer with an error; 0: no limit.
    void setBodyLimit(qint64 bytes) { bodyLimit_ = bytes; }
    int silenceTimeout() const { return silenceTimeout_; }

    void get(const QString& url);
    void abort();

    // The status code of the current or last response; 0 before its header.
    int statusCode() const { return statusCode_; }
    static bool isSuccess(int statusCode) { return statusCode >= 200 && statusCode < 299; }
    static bool isRedirection(int statusCode) { return statusCode >= 300 && statusCode < 400; }

  private:
    void setResolver(Resolver resolver) { resolver_ = std::move(resolver); }
    // How long the host lookup, the connection and the server may keep
    // silent before the transfer fails, in milliseconds.
    void setSilenceTimeout(int milliseconds) { silenceTimeout_ = milliseconds; }
    bool connected() const;

    enum class Outcome { Running, Complete, Redirected, Failed };

    struct Target {
        QString host;
        quint16 port;
        QByteArray path;
    };

    static Target targetOf(const QString& url);
    QList<QHostAddress> resolve(const QString& host);
    QList<QHostAddress> lookUp(const QString& host);
    void transfer(const Target& target);
    void finishTransfer();
    void throwIfFailed();

    void sendRequest(const Target& target);
    void pump();
    void readAvailable();
    void takeHeader(const QByteArray& header);
    void parseHeader(const QByteArray& header);
    void writeHeaderFile(const QByteArray& header);
    void openBodyFile();
    void takeBody(QByteArray data);
    void peerClosed();
    void endOfStream();
    void socketFailed();
    void heardFromServer();
    void fellSilent();

    void complete();
    void failTooLarge();
    void fail(const QString& text);
    void failWith(std::exception_ptr error);
    void stopLoop();
    void discardPartialBody();
    template <typename Handler, typename... Args>
    void raise(const Handler& handler, Args&&... args);

    QString bodyPath_;
    QString headerPath_;
    bool bodyToFile_ = true;
    bool headerToFile_ = true;
    int reportLevel_ = 0;
    qint64 bodyLimit_ = 0;
    Resolver resolver_;
    int silenceTimeout_ = 30000;

    // The running transfer.
    QTcpSocket* socket_ = nullptr;
    QEventLoop* loop_ = nullptr;
    QTimer* silence_ = nullptr;  // runs while the transfer waits for the server
    Outcome outcome_ = Outcome::Complete;
    std::exception_ptr error_;
    bool inPump_ = false;
    bool pumpAgain_ = false;
    bool closedByPeer_ = false;
    bool connectedOnce_ = false;
    bool headerDone_ = false;
    bool follow_ = false;
    QString hostText_;               // host, with the port when it is not 80
    QList<QHostAddress> addresses_;  // those not tried yet
    quint16 port_ = 80;
    QByteArray headerBuffer_;
    QFile body_;
    qint64 received_ = 0;
    qint64 announced_ = -1;
    int statusCode_ = 0;
    QString reason_;
    QString location_;
};

}  // namespace kestrune::anchor
