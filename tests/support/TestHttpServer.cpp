#include "support/TestHttpServer.h"

#include <QTcpSocket>
#include <QTimer>

namespace kestrune::test {

ScriptedResponse ScriptedResponse::ok(const QByteArray& body, bool announceLength) {
    const QByteArray fields =
        announceLength ? "Content-Length: " + QByteArray::number(body.size()) : QByteArray();
    return status("HTTP/1.0 200 OK", body, fields);
}

ScriptedResponse ScriptedResponse::status(const QByteArray& statusLine, const QByteArray& body,
                                          const QByteArray& fields) {
    ScriptedResponse response;
    response.head = statusLine + "\r\nServer: test\r\n";
    if (!fields.isEmpty()) response.head += fields + "\r\n";
    response.body = body;
    return response;
}

ScriptedResponse ScriptedResponse::silence() {
    ScriptedResponse response;
    response.silent = true;
    return response;
}

TestHttpServer::TestHttpServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, &server_, [this] { accept(); });
}

QString TestHttpServer::hostAndPort() const {
    return "127.0.0.1:" + QString::number(port());
}

quint16 TestHttpServer::closedPort() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return port;
}

ScriptedResponse TestHttpServer::nextResponse() {
    if (responses_.empty()) return ScriptedResponse::status("HTTP/1.0 500 No script", {});
    ScriptedResponse response = responses_.front();
    if (responses_.size() > 1) responses_.pop_front();
    return response;
}

void TestHttpServer::accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            QByteArray request = socket->property("request").toByteArray() + socket->readAll();
            socket->setProperty("request", request);
            if (!request.contains("\r\n\r\n") || socket->property("served").toBool()) return;
            socket->setProperty("served", true);
            requests.append(request);
            serve(socket);
        });
    }
}

void TestHttpServer::serve(QTcpSocket* socket) {
    const ScriptedResponse response = nextResponse();
    if (response.silent) return;
    socket->write(response.head + "\r\n");
    if (response.packetSize <= 0) {
        socket->write(response.body);
        if (!response.holdOpen) socket->disconnectFromHost();
        return;
    }
    sendPackets(socket, response, 0);
}

void TestHttpServer::sendPackets(QTcpSocket* socket, const ScriptedResponse& response, int sent) {
    const qsizetype offset = qsizetype(sent) * response.packetSize;
    if (offset >= response.body.size()) {
        if (!response.holdOpen) socket->disconnectFromHost();
        return;
    }
    if (response.packetsToSend >= 0 && sent >= response.packetsToSend) return;
    socket->write(response.body.mid(offset, response.packetSize));
    socket->flush();
    QTimer::singleShot(response.packetInterval, socket,
                       [this, socket, response, sent] { sendPackets(socket, response, sent + 1); });
}

}  // namespace kestrune::test
