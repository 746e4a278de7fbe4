#include "core/net/NetworkFetchEngine.h"

#include <QtNetwork/qtnetworkglobal.h>

#include <QAuthenticator>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QSaveFile>
#if QT_CONFIG(ssl)
#include <QSslError>
#include <QSslSocket>
#endif

#include "core/net/SystemProxies.h"
#include "core/services/Text.h"
#include "core/update/UpdateFiles.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"

namespace kestrune {

namespace {

using Kind = UpdateFailureKind;

using namespace failureLabels;

bool isRedirection(int statusCode) {
    return statusCode >= 300 && statusCode < 400;
}

bool isSuccess(int statusCode) {
    return statusCode >= 200 && statusCode < 299;
}

bool holdsVersions(const QByteArray& body) {
    return platform::IniFile::fromBytes(body.toStdString()).hasKeys("Versions");
}

// Why this build cannot open https addresses; empty when it can.
QString tlsMissing() {
#if QT_CONFIG(ssl)
    if (QSslSocket::supportsSsl()) return {};
#ifdef _WIN32
    return QStringLiteral(
        "Qt's TLS backend (tls\\qschannelbackend.dll beside Kestrune.exe) "
        "could not be loaded");
#else
    return QStringLiteral("Qt could not load OpenSSL 3 (libssl3), which it opens TLS with");
#endif
#else
    return QStringLiteral("it was built without TLS");
#endif
}

// Head.txt: the status line and the header fields of the answer. Qt does
// not say which HTTP/1 version the server answered with, so the line names
// the version the request was made in.
QByteArray headOf(const QNetworkReply& reply, int statusCode) {
    const bool http2 = reply.attribute(QNetworkRequest::Http2WasUsedAttribute).toBool();
    QByteArray head = (http2 ? "HTTP/2 " : "HTTP/1.1 ") + QByteArray::number(statusCode);
    const QString reason = reply.attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
    if (!reason.isEmpty()) head += ' ' + reason.toLatin1();
    head += "\r\n";
    for (const auto& [name, value] : reply.rawHeaderPairs()) head += name + ": " + value + "\r\n";
    return head + "\r\n";
}

void makeFolder(const std::string& folder) {
    if (!folder.empty() && !platform::makeFolders(folder))
        throw std::runtime_error("Cannot create the folder " + folder +
                                 " for the version file and Head.txt");
}

// Replaces the file in one step through a temporary file of its own beside
// it, so the file is always either the old or the new one.
void writeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(
            ("Cannot write " + path + ": " + file.errorString()).toStdString());
}

}  // namespace

NetworkFetchEngine::NetworkFetchEngine(platform::Paths paths, Listener& listener)
    : paths_(std::move(paths)), listener_(listener) {
    // To the second, as the messages say: a coarse timer may end a long
    // wait a few per cent early.
    for (QTimer* bound : {&silence_, &total_}) {
        bound->setSingleShot(true);
        bound->setTimerType(Qt::PreciseTimer);
    }
    connect(&silence_, &QTimer::timeout, this, &NetworkFetchEngine::fellSilent);
    connect(&total_, &QTimer::timeout, this, &NetworkFetchEngine::tookTooLong);
}

NetworkFetchEngine::~NetworkFetchEngine() {
    dropReply();
}

// Made at the first check (most runs never check) and kept for the next:
// each request asks the system for its proxies anew.
QNetworkAccessManager& NetworkFetchEngine::manager() {
    if (!manager_) {
        manager_ = new QNetworkAccessManager(this);
        proxies_ = new SystemProxies;
        manager_->setProxyFactory(proxies_);
        // No login is given: the proxy's 407 ends the check with its name.
        connect(manager_, &QNetworkAccessManager::proxyAuthenticationRequired, this,
                [this](const QNetworkProxy& proxy, QAuthenticator*) {
                    proxyAsking_ = proxyText(proxy);
                });
    }
    return *manager_;
}

void NetworkFetchEngine::start(const UpdateAddress& address) {
    if (running_) cancel();
    address_ = address;
    url_ = address.url;
    running_ = true;
    cancelled_ = lookedUpAgain_ = false;
    redirections_ = 0;
    failure_.reset();
    statusCode_ = 0;
    announced_ = -1;
    body_.clear();
    head_.clear();
    certificateProblems_.clear();
    proxyAsking_.clear();
    stage_ = Stage::ProxyLookup;
    const int check = ++check_;
    total_.start(bounds_.total);
    silence_.start(bounds_.silence);

    std::optional<UpdateFailure> refused;
    if (!address.problem.isEmpty()) {
        refused = UpdateFailure{
            Kind::Address,
            QStringLiteral("The address of the version file from %1 cannot be used: %2.")
                .arg(address.setting, address.problem),
            kBadAddress};
    } else if (url_.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0) {
        if (const QString why = tlsMissing(); !why.isEmpty())
            refused = UpdateFailure{Kind::TlsUnavailable,
                                    QStringLiteral("This build cannot open https addresses: %1, "
                                                   "so %2 cannot be fetched.")
                                        .arg(why, address.text()),
                                    kNoTls};
    }
    if (refused) {
        QTimer::singleShot(0, this, [this, check, failure = *refused] {
            if (check == check_) fail(failure);
        });
        return;
    }
    manager();
    proxies_->lookUp(url_, this, [this, check] {
        if (check == check_ && running_ && stage_ == Stage::ProxyLookup) request();
    });
}

// Nothing of the check is told after this, but that it has ended.
void NetworkFetchEngine::cancel() {
    if (!running_) return;
    cancelled_ = true;
    end();
    listener_.onFinished();
}

void NetworkFetchEngine::request() {
    stage_ = Stage::HostLookup;
    QNetworkRequest request(url_);
    // Each redirection is a request of its own (follow()): bounded, never
    // from https to http, and looked up through the proxies of its address.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::CacheLoadControlAttribute,
                         QNetworkRequest::AlwaysNetwork);
    // The file as the server keeps it: Head.txt and version.ini agree, and
    // the size bound is the file's.
    request.setRawHeader("Accept-Encoding", "identity");
    // One connection for each request, as checks are minutes apart: none is
    // kept open for a next check that the server may have closed meanwhile.
    request.setRawHeader("Connection", "close");
    watch(manager().get(request));
}

void NetworkFetchEngine::watch(QNetworkReply* reply) {
    reply_ = reply;
    // Each moment is told once, in its order, however late Qt tells it (on
    // Windows the request can be reported sent after the answer came).
    connect(reply, &QNetworkReply::socketStartedConnecting, this, [this] {
        heardFromServer();
        if (!reach(Stage::Connecting)) return;
        tell([this] { listener_.onAddressKnown(); });
    });
    connect(reply, &QNetworkReply::requestSent, this, [this] {
        heardFromServer();
        if (!reach(Stage::Waiting)) return;
        tell([this] { listener_.onConnected(); });
    });
    connect(reply, &QNetworkReply::metaDataChanged, this, &NetworkFetchEngine::takeHeader);
    connect(reply, &QNetworkReply::readyRead, this, &NetworkFetchEngine::takeBody);
#if QT_CONFIG(ssl)
    // Never ignored: the handshake then fails, and these say why.
    connect(reply, &QNetworkReply::sslErrors, this, [this](const QList<QSslError>& errors) {
        for (const QSslError& error : errors) certificateProblems_ << error.errorString();
    });
#endif
    connect(reply, &QNetworkReply::finished, this, &NetworkFetchEngine::replyFinished);
}

// The silence allowed starts again with every sign of life.
void NetworkFetchEngine::heardFromServer() {
    if (running_) silence_.start(bounds_.silence);
}

// Whether the transfer has only now come this far.
bool NetworkFetchEngine::reach(Stage stage) {
    if (stage_ >= stage) return false;
    stage_ = stage;
    return true;
}

void NetworkFetchEngine::takeHeader() {
    heardFromServer();
    reach(Stage::Receiving);
    statusCode_ = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    announced_ = length.isValid() ? length.toLongLong() : -1;
    // A redirection is followed once its answer has ended.
    if (isRedirection(statusCode_) && reply_->hasRawHeader("Location")) return;
    if (!isSuccess(statusCode_)) return fail(failureOf(QNetworkReply::NoError, {}));
    if (announced_ > bounds_.bodyLimit) fail(failureOf(QNetworkReply::NoError, {}));
}

void NetworkFetchEngine::takeBody() {
    heardFromServer();
    body_ += reply_->readAll();
    if (body_.size() > bounds_.bodyLimit) return fail(failureOf(QNetworkReply::NoError, {}));
    // The page that comes with a redirection is no part of the version file.
    if (isRedirection(statusCode_)) return;
    tell([this, received = body_.size(), announced = announced_] {
        listener_.onBodyReceived(received, announced);
    });
}

void NetworkFetchEngine::follow(const QUrl& target) {
    const auto isScheme = [](const QUrl& url, const char* scheme) {
        return url.scheme().compare(QLatin1String(scheme), Qt::CaseInsensitive) == 0;
    };
    if (isScheme(url_, "https") && isScheme(target, "http"))
        return fail(
            {Kind::HttpStatus,
             QStringLiteral("%1 sends the check from https on to %2, which Kestrune does not "
                            "follow: the version file would come without protection.")
                 .arg(host(), target.toDisplayString()),
             kToHttp, statusCode_});
    if (!isScheme(target, "http") && !isScheme(target, "https"))
        return fail({Kind::HttpStatus,
                     QStringLiteral("%1 sends the check on to %2, which is no http or https "
                                    "address.")
                         .arg(host(), target.toDisplayString()),
                     kRedirectRefused, statusCode_});
    if (redirections_ == bounds_.redirections)
        return fail({Kind::HttpStatus,
                     QStringLiteral("%1 sends the check on more than %2 times (last to %3): "
                                    "Kestrune follows at most %2 redirections.")
                         .arg(address_.url.adjusted(QUrl::RemoveUserInfo).authority())
                         .arg(bounds_.redirections)
                         .arg(target.toDisplayString()),
                     kTooManyHops, statusCode_});
    ++redirections_;
    dropReply();
    url_ = target;
    statusCode_ = 0;
    announced_ = -1;
    body_.clear();
    stage_ = Stage::ProxyLookup;
    heardFromServer();
    tell([this] { listener_.onRedirected(); });
    const int check = check_;
    proxies_->lookUp(target, this, [this, check] {
        if (check == check_ && running_ && stage_ == Stage::ProxyLookup) request();
    });
}

void NetworkFetchEngine::replyFinished() {
    if (!running_ || sender() != reply_) return;
    const QNetworkReply::NetworkError error = reply_->error();
    // The name is looked up once more before the check gives up.
    if (error == QNetworkReply::HostNotFoundError && !lookedUpAgain_) {
        lookedUpAgain_ = true;
        dropReply();
        tell([this] { listener_.onHostNotFound(); });
        request();
        return;
    }
    if (error != QNetworkReply::NoError) return fail(failureOf(error, reply_->errorString()));
    statusCode_ = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (isRedirection(statusCode_) && reply_->hasRawHeader("Location"))
        return follow(url_.resolved(QUrl::fromEncoded(reply_->rawHeader("Location"))));
    head_ = headOf(*reply_, statusCode_);
    body_ += reply_->readAll();
    if (!isSuccess(statusCode_) || body_.size() > bounds_.bodyLimit)
        return fail(failureOf(QNetworkReply::NoError, {}));
    if (!holdsVersions(body_))
        return fail({Kind::BadFile,
                     QStringLiteral("The answer from %1 is no version file: it holds no section "
                                    "[Versions] with a version in it. The last version file was "
                                    "kept.")
                         .arg(address_.text()),
                     kNoVersionFile});
    save();
}

// Head.txt first: a version file is never newer than the header beside it.
void NetworkFetchEngine::save() {
    try {
        makeFolder(paths_.versionFileFolder);
        makeFolder(paths_.headerFileFolder);
        writeFile(headerFilePath(paths_), head_);
        writeFile(versionFilePath(paths_), body_);
    } catch (const std::runtime_error& error) {
        return fail({Kind::LocalFile, QString::fromStdString(error.what()), kNotSaved});
    }
    end();
    tell([this] { listener_.onFinished(); });
}

void NetworkFetchEngine::fail(UpdateFailure failure) {
    if (!running_) return;
    failure_ = std::move(failure);
    end();
    tell([this] { listener_.onFinished(); });
}

void NetworkFetchEngine::fellSilent() {
    if (running_) fail(silenceFailure());
}

void NetworkFetchEngine::tookTooLong() {
    if (!running_) return;
    fail({Kind::Timeout,
          QStringLiteral("The version file did not come from %1 within %2 seconds: the check "
                         "was stopped.")
              .arg(host(), seconds(bounds_.total)),
          kTooSlow});
}

void NetworkFetchEngine::end() {
    silence_.stop();
    total_.stop();
    dropReply();
    running_ = false;
    stage_ = Stage::Idle;
}

// Reaches the caller from an event of its own, never from within a reply's
// signal: a handler may let window events run or open a message box, in
// which the reply could otherwise be deleted under its own feet. A later
// check or a cancel drops what is still on the way.
void NetworkFetchEngine::tell(std::function<void()> event) {
    QMetaObject::invokeMethod(
        this,
        [this, check = check_, event = std::move(event)] {
            if (check == check_ && !cancelled_) event();
        },
        Qt::QueuedConnection);
}

void NetworkFetchEngine::dropReply() {
    if (!reply_) return;
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

QString NetworkFetchEngine::host() const {
    return url_.adjusted(QUrl::RemoveUserInfo).authority();
}

QString NetworkFetchEngine::proxyInUse() const {
    if (!proxyAsking_.isEmpty()) return proxyAsking_;
    const QNetworkProxy proxy = proxies_ ? proxies_->proxyFor(url_) : QNetworkProxy::NoProxy;
    return proxy.type() == QNetworkProxy::NoProxy ? QString() : proxyText(proxy);
}

QString NetworkFetchEngine::seconds(std::chrono::milliseconds duration) const {
    return QString::number(duration.count() / 1000.0);
}

UpdateFailure NetworkFetchEngine::silenceFailure() const {
    const QString time = seconds(bounds_.silence);
    const QString proxy = proxyInUse();
    switch (stage_) {
        case Stage::ProxyLookup:
            return {Kind::Proxy,
                    QStringLiteral("The system's proxy settings gave no proxy for %1 within %2 "
                                   "seconds.")
                        .arg(url_.toDisplayString(), time),
                    kProxyFailed};
        case Stage::HostLookup:
        case Stage::Connecting:
            if (!proxy.isEmpty())
                return {Kind::Proxy,
                        QStringLiteral("No connection to the proxy at %1 within %2 seconds.")
                            .arg(proxy, time),
                        kProxyFailed};
            if (stage_ == Stage::HostLookup)
                return {Kind::Dns,
                        QStringLiteral("The address of %1 was not found within %2 seconds.")
                            .arg(url_.host(), time),
                        kInvalidHost};
            return {Kind::Offline,
                    QStringLiteral("No connection to %1 within %2 seconds.").arg(host(), time),
                    kNotConnected};
        case Stage::Waiting:
            return {Kind::Timeout,
                    QStringLiteral("No answer from %1 for %2 seconds.").arg(host(), time),
                    kNoAnswer};
        case Stage::Receiving:
        case Stage::Idle:
            break;
    }
    return {Kind::Timeout,
            QStringLiteral("No answer from %1 for %2 seconds: it stopped in the middle of its "
                           "answer.")
                .arg(host(), time),
            kNoAnswer};
}

// What a failed transfer means for the user. NoError: the answer itself is
// the failure (its status or its size).
UpdateFailure NetworkFetchEngine::failureOf(QNetworkReply::NetworkError error,
                                            const QString& errorText) const {
    using E = QNetworkReply;
    const QString proxy = proxyInUse();
    const auto proxyFailure = [&proxy](const QString& what) {
        return UpdateFailure{Kind::Proxy, what.arg(proxy), kProxyFailed};
    };
    const UpdateFailure proxyAsksForLogin{
        Kind::ProxyAuth,
        QStringLiteral("The proxy at %1 asks for a login, which Kestrune does not send: ask your "
                       "administrator for a proxy that lets the update check through, or check "
                       "by hand at %2.")
            .arg(proxy, address_.text()),
        kProxyLogin};
    // Before any answer, a request through a proxy fails at the proxy.
    if (!proxy.isEmpty() && statusCode_ == 0) {
        switch (error) {
            case E::ConnectionRefusedError:
                return proxyFailure(QStringLiteral("The proxy at %1 refused the connection."));
            case E::HostNotFoundError:
                return proxyFailure(
                    QStringLiteral("The proxy %1 was not found: its name does not "
                                   "resolve."));
            case E::RemoteHostClosedError:
                return proxyFailure(
                    QStringLiteral("The proxy at %1 closed the connection before it answered."));
            default:
                break;
        }
    }
    switch (error) {
        case E::HostNotFoundError:
            return {Kind::Dns,
                    QStringLiteral("The host %1 could not be found: its name does not resolve.")
                        .arg(url_.host()),
                    kInvalidHost};
        case E::ConnectionRefusedError:
            return {
                Kind::Offline,
                QStringLiteral("Unable to connect to %1: the connection was refused.").arg(host()),
                kNotConnected};
        case E::RemoteHostClosedError:
            return {Kind::Offline,
                    QStringLiteral("The connection to %1 closed before the whole answer arrived.")
                        .arg(host()),
                    kClosed};
        case E::TimeoutError:
            return {Kind::Timeout,
                    QStringLiteral("%1 did not answer in time: %2.").arg(host(), errorText),
                    kNoAnswer};
        case E::SslHandshakeFailedError:
            if (!certificateProblems_.isEmpty())
                return {Kind::Certificate,
                        QStringLiteral("The certificate of %1 is not trusted: %2. Kestrune does "
                                       "not take the version file from a server it cannot "
                                       "trust.")
                            .arg(host(), certificateProblems_.join(QStringLiteral("; "))),
                        kUntrusted};
            return {Kind::Protocol,
                    QStringLiteral("No secure connection could be made with %1: %2.")
                        .arg(host(), errorText),
                    kNoSecureLink};
        case E::ProxyConnectionRefusedError:
            return proxyFailure(QStringLiteral("The proxy at %1 refused the connection."));
        case E::ProxyConnectionClosedError:
            return proxyFailure(
                QStringLiteral("The proxy at %1 closed the connection before it answered."));
        case E::ProxyNotFoundError:
            return proxyFailure(QStringLiteral("The proxy %1 was not found."));
        case E::ProxyTimeoutError:
            return proxyFailure(QStringLiteral("The proxy at %1 did not answer in time."));
        case E::UnknownProxyError:
            return proxyFailure(QStringLiteral("The proxy at %1 failed: ") + errorText + '.');
        case E::ProxyAuthenticationRequiredError:
            return proxyAsksForLogin;
        case E::ProtocolUnknownError:
            return {Kind::Address,
                    QStringLiteral("%1 is no http or https address.").arg(url_.toDisplayString()),
                    kBadAddress};
        case E::ProtocolFailure:
        case E::ProtocolInvalidOperationError:
            return {
                Kind::Protocol,
                QStringLiteral("The answer from %1 could not be read: %2.").arg(host(), errorText),
                kUnreadable};
        case E::NoError:
        default:
            break;
    }
    if (statusCode_ == 407) return proxyAsksForLogin;
    if (statusCode_ != 0 && !isSuccess(statusCode_)) {
        const QString reason =
            reply_ ? reply_->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString()
                   : QString();
        const QString answer = (QString::number(statusCode_) + ' ' + reason).trimmed();
        const QString through =
            proxy.isEmpty() ? QString() : QStringLiteral(" (through the proxy at %1)").arg(proxy);
        return {Kind::HttpStatus,
                QStringLiteral("%1 answered %2%3 instead of sending the version file.")
                    .arg(host(), answer, through),
                kServerAnswered + answer, statusCode_};
    }
    if (error == E::NoError)
        return {Kind::TooLarge,
                QStringLiteral("The answer from %1 is larger than %2 KiB, which no version file "
                               "is; the transfer was stopped.")
                    .arg(host())
                    .arg(bounds_.bodyLimit / 1024),
                kTooLarge};
    return {Kind::Offline, QStringLiteral("Unable to connect to %1: %2.").arg(host(), errorText),
            kNotConnected};
}

}  // namespace kestrune

// The module's entry, the one name it shows.
extern "C" Q_DECL_EXPORT kestrune::VersionFetchEngine* kestruneMakeVersionFetchEngine(
    const kestrune::platform::Paths& paths, kestrune::VersionFetchEngine::Listener& listener) {
    return new kestrune::NetworkFetchEngine(paths, listener);
}
