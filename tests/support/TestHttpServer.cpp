#include "support/TestHttpServer.h"

#include <QTcpSocket>
#include <QTimer>
#if QT_CONFIG(ssl)
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#endif

namespace kestrune::test {

namespace {

#if QT_CONFIG(ssl)
// Each connection is taken over TLS with the identity before anything is read.
class TlsListener : public QTcpServer {
  public:
    explicit TlsListener(const TlsIdentity& identity)
        : chain_(QSslCertificate::fromData(identity.certificate)),
          key_(identity.key, QSsl::Ec, QSsl::Pem) {
        // Reading an RSA key as EC gives a null key, so the same PEM is read again as RSA; a key
        // of neither kind leaves key_ null.
        if (key_.isNull()) key_ = QSslKey(identity.key, QSsl::Rsa, QSsl::Pem);
    }

  protected:
    // Wraps each accepted descriptor in a QSslSocket parented to the listener and starts the
    // server side of the handshake. The socket is then queued, so accept receives it from
    // nextPendingConnection.
    void incomingConnection(qintptr descriptor) override {
        auto* socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        socket->setLocalCertificateChain(chain_);
        socket->setPrivateKey(key_);
        // A handshake the client gives up (an untrusted certificate) ends the
        // connection, nothing more.
        QObject::connect(socket, &QSslSocket::sslErrors, socket, [] {});
        socket->startServerEncryption();
        // Overriding incomingConnection replaces the base class's own queuing, so without this the
        // socket would never reach nextPendingConnection.
        addPendingConnection(socket);
    }

  private:
    QList<QSslCertificate> chain_;
    QSslKey key_;
};
#endif

}  // namespace

// With announceLength false no Content-Length is sent, and the client can find the body's end only
// when the connection closes; the body "abc" gives "Content-Length: 3".
ScriptedResponse ScriptedResponse::ok(const QByteArray& body, bool announceLength) {
    const QByteArray fields =
        announceLength ? "Content-Length: " + QByteArray::number(body.size()) : QByteArray();
    return status("HTTP/1.0 200 OK", body, fields);
}

ScriptedResponse ScriptedResponse::status(const QByteArray& statusLine, const QByteArray& body,
                                          const QByteArray& fields) {
    ScriptedResponse response;
    // The head always ends in CRLF, so the extra CRLF that serve writes forms the blank line.
    response.head = statusLine + "\r\nServer: test\r\n";
    // fields may hold several header lines joined by CRLF, as redirect passes them; only the last
    // one needs its CRLF added here.
    if (!fields.isEmpty()) response.head += fields + "\r\n";
    response.body = body;
    return response;
}

ScriptedResponse ScriptedResponse::silence() {
    ScriptedResponse response;
    // Head and body stay empty; serve returns at once, leaving the socket open and unanswered.
    response.silent = true;
    return response;
}

ScriptedResponse ScriptedResponse::redirect(const QByteArray& location,
                                            const QByteArray& statusLine) {
    // "moved" is five bytes, which matches the fixed Content-Length: 5.
    return status(statusLine, "moved",
                  "Location: " + location + "\r\nContent-Length: 5\r\nConnection: close");
}

TestHttpServer::TestHttpServer() : server_(std::make_unique<QTcpServer>()) {
    // Port 0 lets the system choose a free port, which port() and url() read back.
    server_->listen(QHostAddress::LocalHost, 0);
    QObject::connect(server_.get(), &QTcpServer::newConnection, server_.get(),
                     [this] { accept(); });
}

TestHttpServer::TestHttpServer(const TlsIdentity& identity) {
#if QT_CONFIG(ssl)
    server_ = std::make_unique<TlsListener>(identity);
    tls_ = true;
#else
    Q_UNUSED(identity);
    server_ = std::make_unique<QTcpServer>();
#endif
    server_->listen(QHostAddress::LocalHost, 0);
    QObject::connect(server_.get(), &QTcpServer::newConnection, server_.get(),
                     [this] { accept(); });
}

TestHttpServer::~TestHttpServer() = default;

QString TestHttpServer::hostAndPort() const {
    return "127.0.0.1:" + QString::number(port());
}

QString TestHttpServer::url(const QString& path) const {
    return (tls_ ? QStringLiteral("https://") : QStringLiteral("http://")) + hostAndPort() + path;
}

quint16 TestHttpServer::closedPort() {
    // Binds a port the system picks and releases it at once, so the port returned was free a
    // moment ago.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

ScriptedResponse TestHttpServer::nextResponse() {
    // The last queued response is never popped, so it answers every later request; queueing A then
    // B gives A, B, B, and so on.
    if (responses_.empty()) return ScriptedResponse::status("HTTP/1.0 500 No script", {});
    ScriptedResponse response = responses_.front();
    if (responses_.size() > 1) responses_.pop_front();
    return response;
}

void TestHttpServer::accept() {
    while (QTcpSocket* socket = server_->nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            // Bytes arriving over several reads collect on the socket's own "request" property, so
            // each connection keeps its own buffer.
            QByteArray request = socket->property("request").toByteArray() + socket->readAll();
            socket->setProperty("request", request);
            // Only the first complete head on a connection is served; later bytes, such as a body
            // or a second request, are buffered but never recorded or answered.
            if (!request.contains("\r\n\r\n") || socket->property("served").toBool()) return;
            socket->setProperty("served", true);
            // The recorded request is the whole buffer so far, including any body bytes that
            // arrived together with the head.
            requests.append(request);
            serve(socket);
        });
    }
}

void TestHttpServer::serve(QTcpSocket* socket) {
    const ScriptedResponse response = nextResponse();
    if (response.silent) return;
    // The extra CRLF is the blank line that ends the head.
    socket->write(response.head + "\r\n");
    if (response.packetSize <= 0) {
        socket->write(response.body);
        if (!response.holdOpen) socket->disconnectFromHost();
        return;
    }
    sendPackets(socket, response, 0);
}

// sent counts the packets already written, and each call writes the next one from offset
// sent*packetSize. A 10-byte body with packetSize 4 sends 4, 4 and 2 bytes; at offset 12 the
// connection closes unless holdOpen is set.
void TestHttpServer::sendPackets(QTcpSocket* socket, const ScriptedResponse& response, int sent) {
    const qsizetype offset = qsizetype(sent) * response.packetSize;
    if (offset >= response.body.size()) {
        if (!response.holdOpen) socket->disconnectFromHost();
        return;
    }
    // Once packetsToSend packets have gone and body remains, the chain simply stops: the socket
    // stays open and the rest is never sent.
    if (response.packetsToSend >= 0 && sent >= response.packetsToSend) return;
    socket->write(response.body.mid(offset, response.packetSize));
    socket->flush();
    // The response is captured by value because the reference argument does not outlive this call.
    // The socket is the timer's context, so the remaining packets are dropped if the socket is
    // destroyed.
    QTimer::singleShot(response.packetInterval, socket,
                       [this, socket, response, sent] { sendPackets(socket, response, sent + 1); });
}

}  // namespace kestrune::test
