#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QTcpServer>

class QTcpSocket;

namespace kestrune::test {

// A small HTTP proxy on 127.0.0.1 in the test process. It forwards requests
// in absolute form (GET http://host:port/path) and tunnels CONNECT
// (https), reaching a host by its own table of names: a suite host whose
// name resolves nowhere is reached through it. Told to, it answers every
// request with 407, asking for a login.
class TestProxy {
  public:
    TestProxy();
    quint16 port() const { return server_.serverPort(); }
    // http://127.0.0.1:port, as http_proxy names a proxy.
    QString url() const;
    // Requests for `host` go to that port on 127.0.0.1.
    void route(const QString& host, quint16 port) { routes_.insert(host.toLower(), port); }
    void askForLogin() { askForLogin_ = true; }

    // The head of every request received (request line and fields), in order.
    QList<QByteArray> requests;

  private:
    void accept();
    void handle(QTcpSocket* client, const QByteArray& head, const QByteArray& rest);
    void relay(QTcpSocket* client, const QString& host, quint16 port, const QByteArray& first,
               bool tunnel);

    QTcpServer server_;
    QHash<QString, quint16> routes_;
    bool askForLogin_ = false;
};

}  // namespace kestrune::test
