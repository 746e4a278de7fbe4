#pragma once

#include <QtNetwork/qtnetworkglobal.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTcpServer>
#include <deque>
#include <memory>

class QTcpSocket;

namespace kestrune::test {

// One scripted answer of the test server.
struct ScriptedResponse {
    QByteArray head;  // status line and header fields, without the blank line
    QByteArray body;
    int packetSize = 0;      // body sent in packets of this size; 0: at once
    int packetInterval = 1;  // milliseconds between packets
    int packetsToSend = -1;  // stop after this many packets and wait; -1: all
    bool holdOpen = false;   // keep the connection open after the last byte
    bool silent = false;     // accept the connection and the request, never answer

    // A server that accepts and then says nothing.
    static ScriptedResponse silence();

    // 200 OK with the body, announcing its length unless told not to.
    static ScriptedResponse ok(const QByteArray& body, bool announceLength = true);
    static ScriptedResponse status(const QByteArray& statusLine, const QByteArray& body,
                                   const QByteArray& fields = {});
    // A redirection to `location` (a path on this server, or a whole
    // address), with a short page as servers send it.
    static ScriptedResponse redirect(
        const QByteArray& location,
        const QByteArray& statusLine = "HTTP/1.0 301 Moved Permanently");
};

// The certificate (with its chain) and key an https test server shows, in PEM.
struct TlsIdentity {
    QByteArray certificate;
    QByteArray key;
};

// An HTTP server on 127.0.0.1 in the test process, answering each
// connection with the next scripted response (the last one repeats); with
// an identity, it speaks TLS (https).
class TestHttpServer {
  public:
    TestHttpServer();
    explicit TestHttpServer(const TlsIdentity& identity);
    ~TestHttpServer();

    quint16 port() const { return server_->serverPort(); }
    QString hostAndPort() const;
    // http(s)://127.0.0.1:port followed by the path.
    QString url(const QString& path = QStringLiteral("/homepages/o/r/b/orbisk/version.ini")) const;
    void respond(ScriptedResponse response) { responses_.push_back(std::move(response)); }

    QList<QByteArray> requests;  // the raw requests received, in order

    // A port on 127.0.0.1 where nothing listens.
    static quint16 closedPort();

  private:
    void accept();
    void serve(QTcpSocket* socket);
    void sendPackets(QTcpSocket* socket, const ScriptedResponse& response, int sent);
    ScriptedResponse nextResponse();

    std::unique_ptr<QTcpServer> server_;
    bool tls_ = false;
    std::deque<ScriptedResponse> responses_;
};

}  // namespace kestrune::test
