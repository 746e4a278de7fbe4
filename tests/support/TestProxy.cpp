/*
 * Runs a loopback HTTP proxy. accept buffers each client's bytes up to the blank line, handle
 * records the head and chooses the answer, and relay opens an upstream socket and copies bytes
 * both ways. A CONNECT becomes a tunnel, answered with 200 once upstream connects. Any other
 * request has its absolute-form target rewritten to origin form and is forwarded with the bytes
 * that followed the head.
 */
#include "support/TestProxy.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <QUrl>

namespace kestrune::test {

TestProxy::TestProxy() {
    // Port 0 lets the system pick a free port, which port() and url() read back.
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] { accept(); });
}

QString TestProxy::url() const {
    return QStringLiteral("http://127.0.0.1:") + QString::number(port());
}

void TestProxy::accept() {
    while (QTcpSocket* client = server_.nextPendingConnection()) {
        // Deleting the client on disconnect also frees, as its child, the upstream socket that
        // relay makes.
        QObject::connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        QObject::connect(client, &QTcpSocket::readyRead, client, [this, client] {
            // After handling, this handler ignores further bytes; for a relayed connection, the
            // readyRead handler connected in relay forwards them instead.
            if (client->property("handled").toBool()) return;
            const QByteArray received = client->property("head").toByteArray() + client->readAll();
            const qsizetype end = received.indexOf("\r\n\r\n");
            if (end < 0) {
                client->setProperty("head", received);
                return;
            }
            client->setProperty("handled", true);
            // end + 4 skips the CRLFCRLF: if end is 30, the head is bytes 0 to 33 and the rest
            // starts at 34, which may already hold a body or the start of a TLS handshake.
            handle(client, received.left(end + 4), received.mid(end + 4));
        });
    }
}

void TestProxy::handle(QTcpSocket* client, const QByteArray& head, const QByteArray& rest) {
    requests.append(head);
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    // With askForLogin set, even a well-formed request gets 407. The request line must split on
    // single spaces into exactly method, target and version, or the client gets 400.
    if (askForLogin_ || requestLine.size() != 3) {
        client->write(askForLogin_ ? "HTTP/1.1 407 Proxy Authentication Required\r\n"
                                     "Proxy-Authenticate: Basic realm=\"test proxy\"\r\n"
                                     "Content-Length: 0\r\nConnection: close\r\n\r\n"
                                   : "HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n");
        client->disconnectFromHost();
        return;
    }
    if (requestLine[0] == "CONNECT") {
        const QByteArray target = requestLine[1];
        // Everything before the last colon is the host: "files.test:443" gives host "files.test"
        // and port 443.
        const qsizetype colon = target.lastIndexOf(':');
        relay(client, QString::fromLatin1(target.left(colon)), target.mid(colon + 1).toUShort(),
              rest, true);
        return;
    }
    // Absolute form to origin form, as the server expects it.
    const QUrl url(QString::fromLatin1(requestLine[1]));
    QByteArray forwarded = requestLine[0] + ' ' + url.path(QUrl::FullyEncoded).toLatin1();
    if (url.hasQuery()) forwarded += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    forwarded += ' ' + requestLine[2] + head.mid(head.indexOf("\r\n"));
    // The port defaults to 80 when the URL names none.
    relay(client, url.host(), static_cast<quint16>(url.port(80)), forwarded + rest, false);
}

// Connects to the host (by the table, or an address as it stands) and
// passes bytes both ways until either side closes.
void TestProxy::relay(QTcpSocket* client, const QString& host, quint16 port,
                      const QByteArray& first, bool tunnel) {
    QHostAddress address;
    if (routes_.contains(host.toLower())) {
        address = QHostAddress::LocalHost;
        port = routes_.value(host.toLower());
    } else if (!address.setAddress(host)) {
        client->write("HTTP/1.1 502 Bad Gateway\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
        client->disconnectFromHost();
        return;
    }
    auto* upstream = new QTcpSocket(client);
    // first is written only once upstream is connected; for a tunnel, the client receives its 200
    // line before any relayed bytes.
    QObject::connect(upstream, &QTcpSocket::connected, client, [client, upstream, first, tunnel] {
        if (tunnel) client->write("HTTP/1.1 200 Connection established\r\n\r\n");
        upstream->write(first);
    });
    QObject::connect(upstream, &QTcpSocket::readyRead, client,
                     [client, upstream] { client->write(upstream->readAll()); });
    QObject::connect(client, &QTcpSocket::readyRead, upstream,
                     [client, upstream] { upstream->write(client->readAll()); });
    // Either side closing, or an upstream failure such as a refused connection, closes the other
    // side.
    QObject::connect(upstream, &QTcpSocket::disconnected, client,
                     [client] { client->disconnectFromHost(); });
    QObject::connect(upstream, &QTcpSocket::errorOccurred, client,
                     [client] { client->disconnectFromHost(); });
    QObject::connect(client, &QTcpSocket::disconnected, upstream,
                     [upstream] { upstream->disconnectFromHost(); });
    upstream->connectToHost(address, port);
}

}  // namespace kestrune::test
