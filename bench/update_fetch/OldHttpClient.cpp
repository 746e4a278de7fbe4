/*
 * Fetches one http URL with HTTP/1.0 over a bare TCP socket, blocking in `get` while nested event
 * loops keep events flowing. `get` walks redirections and calls `transfer` once per hop;
 * `transfer` resets the per-transfer state, resolves the host, opens the socket and waits in a
 * local QEventLoop that `complete`, `fail` and the redirect path end through `stopLoop`. Incoming
 * bytes pass through `pump` and `readAvailable`, which split the header from the body, write both
 * to files and report progress. `failWith` keeps only the first failure of a transfer, and
 * `throwIfFailed` rethrows it from `transfer`.
 */
#include "OldHttpClient.h"

#include <QEventLoop>
#include <QHostInfo>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QTcpSocket>
#include <QTimer>

#include "platform/Errors.h"

namespace kestrune::anchor {

namespace {

// Hop counts from 0, so five redirections are followed and a sixth redirected response raises.
constexpr int kMaxRedirections = 5;
// A header that has not reached its blank line within this many bytes makes the response invalid.
constexpr qsizetype kHeaderLimit = 64 * 1024;

[[noreturn]] void raiseError(const QString& text) {
    throw platform::Error(text.toStdString());
}

// Whole mebibytes print as MiB, anything else in bytes: 1048576 gives "1 MiB", 1048577 gives
// "1048577 bytes".
QString limitText(qint64 bytes) {
    if (bytes % (1024 * 1024) == 0) return QString::number(bytes / (1024 * 1024)) + " MiB";
    return QString::number(bytes) + " bytes";
}

}  // namespace

// Runs a handler if one is set. An exception it throws becomes the transfer's failure instead of
// unwinding through Qt's signal dispatch, and `get` later rethrows it through throwIfFailed.
template <typename Handler, typename... Args>
void OldHttpClient::raise(const Handler& handler, Args&&... args) {
    if (!handler) return;
    try {
        handler(std::forward<Args>(args)...);
    } catch (...) {
        failWith(std::current_exception());
    }
}

// The single-shot silence timer is restarted by heardFromServer on each sign of activity.
OldHttpClient::OldHttpClient(QObject* parent) : QObject(parent), silence_(new QTimer(this)) {
    silence_->setSingleShot(true);
    connect(silence_, &QTimer::timeout, this, &OldHttpClient::fellSilent);
}

OldHttpClient::~OldHttpClient() {
    abort();
    delete socket_;
}

OldHttpClient::Target OldHttpClient::targetOf(const QString& url) {
    const QUrl parsed(url);
    if (!parsed.isValid() || parsed.scheme().compare("http", Qt::CaseInsensitive) != 0 ||
        parsed.host().isEmpty())
        raiseError("Invalid URL: " + url);
    QByteArray path = parsed.path(QUrl::FullyEncoded).toLatin1();
    if (path.isEmpty()) path = "/";
    if (parsed.hasQuery()) path += "?" + parsed.query(QUrl::FullyEncoded).toLatin1();
    return {parsed.host(), static_cast<quint16>(parsed.port(80)), path};
}

void OldHttpClient::get(const QString& url) {
    // A handler running inside a transfer could call get again; a second transfer is refused while
    // one runs.
    if (outcome_ == Outcome::Running) raiseError("A transfer is already running");
    QString current = url;
    for (int hop = 0;; ++hop) {
        transfer(targetOf(current));
        if (outcome_ != Outcome::Redirected) break;
        // onRedirect set handled, so get returns without reporting success or failure and
        // statusCode() keeps the 3xx.
        if (!follow_) return;
        if (hop == kMaxRedirections) raiseError("Too many redirections from " + url);
        // Location may be relative, so it is resolved against the URL just fetched rather than the
        // first one.
        current = QUrl(current).resolved(QUrl(location_)).toString();
    }
    if (isSuccess(statusCode_)) {
        if (onSuccess) onSuccess();
    } else if (onFailure) {
        onFailure(statusCode_, reason_);
    }
}

bool OldHttpClient::connected() const {
    return socket_ && socket_->state() == QAbstractSocket::ConnectedState;
}

void OldHttpClient::abort() {
    if (outcome_ == Outcome::Running) fail("Transfer aborted");
}

void OldHttpClient::transfer(const Target& target) {
    // Every per-transfer field is reset, so nothing from a previous hop or call leaks into this
    // one.
    outcome_ = Outcome::Running;
    error_ = nullptr;
    closedByPeer_ = headerDone_ = follow_ = connectedOnce_ = false;
    headerBuffer_.clear();
    received_ = 0;
    announced_ = -1;
    statusCode_ = 0;
    reason_.clear();
    location_.clear();
    hostText_ = target.port == 80 ? target.host : target.host + ":" + QString::number(target.port);
    // Starting the timer here bounds the host lookup by the silence timeout as well.
    heardFromServer();

    // However transfer exits, including by exception, finishTransfer stops the timer and deletes
    // the socket.
    struct Cleanup {
        OldHttpClient& client;
        ~Cleanup() { client.finishTransfer(); }
    } cleanup{*this};

    addresses_ = resolve(target.host);
    port_ = target.port;
    heardFromServer();
    if (onHostResolved) onHostResolved();
    // onHostResolved may have called abort.
    throwIfFailed();

    socket_ = new QTcpSocket;
    connect(socket_, &QTcpSocket::connected, this, [this, target] {
        connectedOnce_ = true;
        heardFromServer();
        raise(onConnect);
        // The request is sent only if onConnect did not end the transfer.
        if (outcome_ == Outcome::Running) sendRequest(target);
    });
    connect(socket_, &QTcpSocket::readyRead, this, &OldHttpClient::pump);
    connect(socket_, &QTcpSocket::disconnected, this, &OldHttpClient::peerClosed);
    connect(socket_, &QTcpSocket::errorOccurred, this, &OldHttpClient::socketFailed);
    // Only the first address is tried here; socketFailed moves on to the rest of addresses_.
    socket_->connectToHost(addresses_.takeFirst(), port_);

    QEventLoop loop;
    loop_ = &loop;
    // Before this point loop_ was null, so stopLoop had nothing to quit; the loop is entered only
    // while the transfer still runs.
    if (outcome_ == Outcome::Running) loop.exec();
    loop_ = nullptr;
    throwIfFailed();
}

// An outcome still Running here means an exception left transfer. It is marked Failed so a later
// get is accepted.
void OldHttpClient::finishTransfer() {
    loop_ = nullptr;
    silence_->stop();
    if (outcome_ == Outcome::Running) outcome_ = Outcome::Failed;
    if (body_.isOpen()) body_.close();
    if (socket_) {
        // Disconnecting first keeps abort's signals away from socketFailed and peerClosed.
        socket_->disconnect(this);
        socket_->abort();
        delete socket_;
        socket_ = nullptr;
    }
}

void OldHttpClient::throwIfFailed() {
    if (outcome_ == Outcome::Failed && error_) std::rethrow_exception(error_);
}

QList<QHostAddress> OldHttpClient::resolve(const QString& host) {
    QList<QHostAddress> addresses = lookUp(host);
    throwIfFailed();
    if (!addresses.isEmpty()) return addresses;
    // onInvalidHost gets one chance: if it sets handled, the name is looked up once more before
    // failing.
    bool handled = false;
    if (onInvalidHost) onInvalidHost(handled);
    throwIfFailed();
    if (handled) {
        addresses = lookUp(host);
        throwIfFailed();
    }
    if (addresses.isEmpty()) raiseError("Unable to resolve the host " + host);
    return addresses;
}

QList<QHostAddress> OldHttpClient::lookUp(const QString& host) {
    if (resolver_) return resolver_(host);
    QHostAddress literal;
    // A literal address skips the lookup.
    if (literal.setAddress(host)) return {literal};
    // The lookup runs in the background while window events keep flowing.
    QList<QHostAddress> found;
    bool done = false;
    QEventLoop loop;
    // done covers a callback that has already run before exec. Because the loop is the context
    // object, the callback is dropped once the loop is gone.
    QHostInfo::lookupHost(host, &loop, [&](const QHostInfo& info) {
        found = info.addresses();
        done = true;
        loop.quit();
    });
    // With loop_ set, fail and fellSilent can end the lookup early, leaving found empty.
    loop_ = &loop;
    if (!done) loop.exec();
    loop_ = nullptr;
    return found;
}

void OldHttpClient::sendRequest(const Target& target) {
    // Name-based hosting needs the Host field even with HTTP/1.0.
    socket_->write("GET " + target.path + " HTTP/1.0\r\nHost: " + hostText_.toLatin1() +
                   "\r\n\r\n");
}

// Reads everything the socket holds. Event handlers may run window events,
// during which more data or the end of the connection can arrive; those are
// taken up by the loop here rather than by a nested call.
void OldHttpClient::pump() {
    // On re-entry from a handler, the outer call is told to read again rather than reading here.
    if (inPump_) {
        pumpAgain_ = true;
        return;
    }
    QScopedValueRollback guard(inPump_, true);
    do {
        pumpAgain_ = false;
        while (outcome_ == Outcome::Running && socket_->bytesAvailable() > 0) readAvailable();
    } while (pumpAgain_ && outcome_ == Outcome::Running);
    // A close seen while reading is acted on only after all buffered bytes have been taken.
    if (outcome_ == Outcome::Running && closedByPeer_) endOfStream();
}

void OldHttpClient::readAvailable() {
    // Each read restarts the silence timer, so any trickle of bytes keeps the transfer alive.
    heardFromServer();
    QByteArray data = socket_->readAll();
    if (!headerDone_) {
        headerBuffer_ += data;
        // The header ends at the first blank line. For a 50-byte buffer with the blank line at 36,
        // the header is 40 bytes and the body gets 10.
        const qsizetype end = headerBuffer_.indexOf("\r\n\r\n");
        if (end < 0) {
            if (headerBuffer_.size() > kHeaderLimit) fail("Invalid response from " + hostText_);
            return;
        }
        data = headerBuffer_.mid(end + 4);
        takeHeader(headerBuffer_.left(end + 4));
        headerBuffer_.clear();
        if (outcome_ != Outcome::Running || data.isEmpty()) return;
    }
    takeBody(std::move(data));
}

void OldHttpClient::takeHeader(const QByteArray& header) {
    headerDone_ = true;
    writeHeaderFile(header);
    if (outcome_ != Outcome::Running) return;
    parseHeader(header);
    if (outcome_ != Outcome::Running) return;
    // The status line is the header's first line, without its CRLF.
    if (reportLevel_ > 0) raise(onStatus, QString::fromLatin1(header.left(header.indexOf("\r\n"))));
    if (outcome_ != Outcome::Running) return;
    // A 3xx without Location is treated as an ordinary final response.
    if (isRedirection(statusCode_) && !location_.isEmpty()) {
        bool handled = false;
        raise(onRedirect, handled);
        if (outcome_ != Outcome::Running) return;
        // follow_ tells get whether to fetch location_; the body is never read.
        follow_ = !handled;
        outcome_ = Outcome::Redirected;
        stopLoop();
        return;
    }
    // An announced length over the limit fails before any body file is opened; bodies without
    // Content-Length are checked in takeBody as they arrive.
    if (bodyLimit_ > 0 && announced_ > bodyLimit_) return failTooLarge();
    openBodyFile();
    // Content-Length 0 completes at once, since no body data will come.
    if (outcome_ == Outcome::Running && announced_ == 0) complete();
}

void OldHttpClient::parseHeader(const QByteArray& header) {
    const QList<QByteArray> lines = header.trimmed().split('\n');
    // The pattern captures the code and an optional reason: "HTTP/1.1 404 Not Found" gives 404 and
    // "Not Found".
    static const QRegularExpression statusLine(R"(^HTTP/\d+\.\d+ +(\d{3})(?: +(.*))?$)");
    const auto match = statusLine.match(QString::fromLatin1(lines.first().trimmed()));
    if (!match.hasMatch()) return fail("Invalid response from " + hostText_);
    statusCode_ = match.captured(1).toInt();
    reason_ = match.captured(2).trimmed();
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray& line = lines[i];
        const qsizetype colon = line.indexOf(':');
        // Lines without a colon, or starting with one, are skipped.
        if (colon <= 0) continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length") {
            bool ok = false;
            // A later Content-Length line overrides an earlier one; a non-numeric or negative one
            // fails the transfer.
            announced_ = value.toLongLong(&ok);
            if (!ok || announced_ < 0) return fail("Invalid Content-Length from " + hostText_);
        } else if (name == "location") {
            location_ = QString::fromLatin1(value);
        }
    }
}

void OldHttpClient::writeHeaderFile(const QByteArray& header) {
    if (!headerToFile_) return;
    QFile file(headerPath_);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(header) < 0)
        fail("Cannot write " + headerPath_ + ": " + file.errorString());
}

void OldHttpClient::openBodyFile() {
    if (!bodyToFile_) return;
    body_.setFileName(bodyPath_);
    if (!body_.open(QIODevice::WriteOnly | QIODevice::Truncate))
        fail("Cannot write " + bodyPath_ + ": " + body_.errorString());
}

void OldHttpClient::takeBody(QByteArray data) {
    // Bytes beyond the announced length are dropped: with 100 announced, 90 received and 20
    // arriving, only 10 are kept.
    if (announced_ >= 0) data.truncate(announced_ - received_);
    if (bodyLimit_ > 0 && received_ + data.size() > bodyLimit_) return failTooLarge();
    received_ += data.size();
    // The packet handler may read the file, so every byte is in it first.
    if (body_.isOpen() && (body_.write(data) != data.size() || !body_.flush()))
        return fail("Cannot write " + bodyPath_ + ": " + body_.errorString());
    raise(onPacketReceived, received_, announced_);
    if (outcome_ == Outcome::Running && announced_ >= 0 && received_ >= announced_) complete();
}

void OldHttpClient::peerClosed() {
    closedByPeer_ = true;
    pump();
}

void OldHttpClient::endOfStream() {
    // Without Content-Length, the close marks the end of the body; with it, a short body fails.
    if (!headerDone_ || (announced_ >= 0 && received_ < announced_))
        return fail("The connection to " + hostText_ + " closed before the whole response arrived");
    complete();
}

void OldHttpClient::socketFailed() {
    if (outcome_ != Outcome::Running) return;
    // A remote close is handled like disconnected, and pump takes any remaining data first.
    if (socket_->error() == QAbstractSocket::RemoteHostClosedError) return peerClosed();
    if (!connectedOnce_ && !addresses_.isEmpty()) {
        // A name may stand for several addresses (IPv6 and IPv4): try the next.
        QMetaObject::invokeMethod(
            socket_, [this] { socket_->connectToHost(addresses_.takeFirst(), port_); },
            Qt::QueuedConnection);
        return;
    }
    // onConnectionFailed is raised only when no address ever connected.
    if (!connectedOnce_) {
        raise(onConnectionFailed);
        return fail("Unable to connect to " + hostText_ + ": " + socket_->errorString());
    }
    fail("Connection to " + hostText_ + " failed: " + socket_->errorString());
}

// The silence allowed starts again with every sign of life.
void OldHttpClient::heardFromServer() {
    silence_->start(silenceTimeout_);
}

// Reported as a connection that could not be made: the check has failed
// in the same way for the user.
void OldHttpClient::fellSilent() {
    if (outcome_ != Outcome::Running) return;
    raise(onConnectionFailed);
    fail("No answer from " + hostText_ + " for " + QString::number(silenceTimeout_ / 1000.0) +
         " seconds");
}

void OldHttpClient::complete() {
    outcome_ = Outcome::Complete;
    if (body_.isOpen()) body_.close();
    stopLoop();
}

void OldHttpClient::failTooLarge() {
    fail("The response from " + hostText_ + " is larger than " + limitText(bodyLimit_) +
         "; the transfer was stopped");
}

void OldHttpClient::fail(const QString& text) {
    failWith(std::make_exception_ptr(platform::Error(text.toStdString())));
}

void OldHttpClient::failWith(std::exception_ptr error) {
    // Later failures, and any that come after completion or redirection, are ignored.
    if (outcome_ != Outcome::Running) return;
    outcome_ = Outcome::Failed;
    error_ = std::move(error);
    discardPartialBody();
    if (socket_) socket_->abort();
    stopLoop();
}

// A body that did not arrive whole must not pass for the file.
void OldHttpClient::discardPartialBody() {
    if (!body_.isOpen()) return;
    body_.close();
    // A body without Content-Length is deleted on any failure, since its end is unknown; a body
    // that arrived whole is kept.
    if (announced_ < 0 || received_ < announced_) body_.remove();
}

void OldHttpClient::stopLoop() {
    // loop_ points at whichever loop is waiting, the lookup's or the transfer's, and is null
    // between them.
    if (loop_) loop_->quit();
}

}  // namespace kestrune::anchor
