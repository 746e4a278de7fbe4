/*
 * Tests HttpClient against a local TestHttpServer that plays back scripted responses. Each test
 * checks the requests the server received, the body and header files the client writes, and which
 * callbacks fired. get finishes the whole transfer before it returns and raises platform::Error on
 * failure; getError turns that into text. Broken, silent or aborted transfers must leave no new
 * body file, keep an earlier one, and end disconnected, while handled redirects and non-success
 * statuses end without an exception. testAccess lets a test shorten the silence timeout, replace
 * the resolver and see whether the client is connected.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "core/net/HttpClient.h"
#include "core/net/HttpClientTestAccess.h"
#include "platform/Errors.h"
#include "support/TempTree.h"
#include "support/TestHttpServer.h"

using namespace kestrune;
using test::readFile;
using test::ScriptedResponse;

namespace {

// Bytes cycle through 0 to 250, so the body includes zero and high bytes and a lost or repeated
// packet changes the file; sampleBody(3) is 0, 1, 2.
QByteArray sampleBody(int size) {
    QByteArray body;
    for (int i = 0; i < size; ++i) body.append(char(i % 251));
    return body;
}

class HttpClientTest : public ::testing::Test {
  protected:
    // Every test writes the body to body.ini and the header to head.txt inside its own temporary
    // tree.
    HttpClientTest() {
        client.setBodyFile(bodyPath);
        client.setHeaderFile(headerPath);
    }

    // The default path; tests that need another host or port build their own URL.
    QString url(const QString& path = "/dir/version.ini") const {
        return "http://" + server.hostAndPort() + path;
    }

    // Runs a GET and returns the error text, empty when it ended without one.
    QString getError(const QString& address) {
        try {
            client.get(address);
        } catch (const platform::Error& error) {
            return QString::fromUtf8(error.what());
        }
        return {};
    }

    test::TempTree tree;
    test::TestHttpServer server;
    HttpClient client;
    // tree is declared above these paths, so it is built before they are; the constructor body
    // uses them only after all members are initialized.
    QString bodyPath = tree.absolute("body.ini");
    QString headerPath = tree.absolute("head.txt");
};

TEST_F(HttpClientTest, SendsAPlainGetAndSavesBodyAndHeader) {
    const QByteArray body = "[Versions]\r\nORBISK=1.6\r\n";
    server.respond(ScriptedResponse::ok(body));
    int successes = 0;
    client.onSuccess = [&] { ++successes; };

    client.get(url());

    EXPECT_EQ(successes, 1);
    ASSERT_EQ(server.requests.size(), 1);
    // The client sends HTTP/1.0 with a Host header and nothing else, and that header carries the
    // host and port from the URL.
    EXPECT_EQ(server.requests[0], "GET /dir/version.ini HTTP/1.0\r\nHost: " +
                                      server.hostAndPort().toLatin1() + "\r\n\r\n");
    EXPECT_EQ(readFile(bodyPath), body);
    // The header file holds the status line and headers as received; Content-Length is 24 because
    // "[Versions]\r\n" and "ORBISK=1.6\r\n" are 12 bytes each.
    EXPECT_EQ(readFile(headerPath),
              "HTTP/1.0 200 OK\r\nServer: test\r\nContent-Length: 24\r\n\r\n");
    EXPECT_EQ(client.statusCode(), 200);
    // After a complete transfer the client has closed its connection.
    EXPECT_FALSE(testAccess(client).connected());
}

TEST_F(HttpClientTest, WritesEveryByteBeforeReportingThePacketThatCompletesTheBody) {
    const QByteArray body = sampleBody(3000);
    ScriptedResponse response = ScriptedResponse::ok(body);
    response.packetSize = 100;
    response.holdOpen = true;  // the announced length alone ends the transfer
    server.respond(response);
    int packets = 0;
    QByteArray fileAtLastPacket;
    client.onPacketReceived = [&](qint64 received, qint64 announced) {
        ++packets;
        EXPECT_EQ(announced, body.size());
        // At every callback the file already holds exactly the bytes received so far, so the last
        // call, where received equals announced, sees the whole body.
        EXPECT_EQ(readFile(bodyPath), body.left(received));
        if (received == announced) fileAtLastPacket = readFile(bodyPath);
    };

    client.get(url());

    // 3000 bytes in 100-byte packets must arrive in more than one callback.
    EXPECT_GT(packets, 1);
    EXPECT_EQ(fileAtLastPacket, body);
}

TEST_F(HttpClientTest, ReadsABodyWithoutLengthUntilTheServerCloses) {
    const QByteArray body = sampleBody(2500);
    // No Content-Length, so announced is -1 and only the server closing ends the body.
    ScriptedResponse response = ScriptedResponse::ok(body, false);
    response.packetSize = 500;
    server.respond(response);
    qint64 lastReceived = 0;
    client.onPacketReceived = [&](qint64 received, qint64 announced) {
        EXPECT_EQ(announced, -1);
        lastReceived = received;
    };
    bool succeeded = false;
    client.onSuccess = [&] { succeeded = true; };

    client.get(url());

    EXPECT_TRUE(succeeded);
    EXPECT_EQ(lastReceived, body.size());
    EXPECT_EQ(readFile(bodyPath), body);
}

// One failing transfer: the scripted reply, the limit handed to setBodyLimit, and text the error
// message must contain.
struct BrokenTransfer {
    const char* name;
    ScriptedResponse response;
    qint64 bodyLimit;
    const char* errorText;
};
// gtest calls this to print a parameter, so failures show the case name instead of raw bytes.
void PrintTo(const BrokenTransfer& value, std::ostream* out) {
    *out << value.name;
}

class HttpClientBrokenTransfer : public HttpClientTest,
                                 public ::testing::WithParamInterface<BrokenTransfer> {};

TEST_P(HttpClientBrokenTransfer, EndsWithAnErrorAndLeavesNoPartialBody) {
    client.setBodyLimit(GetParam().bodyLimit);
    server.respond(GetParam().response);
    bool ended = false;
    client.onSuccess = [&] { ended = true; };
    client.onFailure = [&](int, const QString&) { ended = true; };

    const QString error = getError(url());
    EXPECT_TRUE(error.contains(GetParam().errorText)) << error.toStdString();

    // Neither onSuccess nor onFailure fires for a transfer that ends in an exception.
    EXPECT_FALSE(ended);
    EXPECT_FALSE(QFile::exists(bodyPath));
    EXPECT_FALSE(testAccess(client).connected());
}

// Announces 100 bytes but sends 10, so the server closes before the body is complete.
ScriptedResponse shortBody() {
    return ScriptedResponse::status("HTTP/1.0 200 OK", "0123456789", "Content-Length: 100");
}

ScriptedResponse unannouncedBody(int size) {
    ScriptedResponse response = ScriptedResponse::ok(sampleBody(size), false);
    response.packetSize = 256;
    return response;
}

// The two TooLarge cases differ: one announces 2000 bytes in its header, the other streams 2000
// without a length in 256-byte packets, and both must stop at the 1000-byte limit. The last
// argument names each case after its name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, HttpClientBrokenTransfer,
    ::testing::Values(
        BrokenTransfer{"ClosedEarly", shortBody(), 0, "closed before the whole response arrived"},
        BrokenTransfer{"NoHeaderEnd", ScriptedResponse{"HTTP/1.0 200", {}, 0, -1, false}, 0,
                       "closed before the whole response arrived"},
        BrokenTransfer{"BadStatusLine", ScriptedResponse::status("HTTP/1.0 abc", "x"), 0,
                       "Invalid response from 127.0.0.1"},
        BrokenTransfer{"BadLength",
                       ScriptedResponse::status("HTTP/1.0 200 OK", "x", "Content-Length: -4"), 0,
                       "Invalid Content-Length"},
        BrokenTransfer{"AnnouncedTooLarge", ScriptedResponse::ok(sampleBody(2000)), 1000,
                       "is larger than 1000 bytes; the transfer was stopped"},
        BrokenTransfer{"StreamedTooLarge", unannouncedBody(2000), 1000,
                       "is larger than 1000 bytes; the transfer was stopped"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpClientTest, FollowsARedirectionThatIsNotHandled) {
    server.respond(ScriptedResponse::status("HTTP/1.0 302 Found", {}, "Location: /moved.ini"));
    server.respond(ScriptedResponse::ok("moved"));
    int redirects = 0;
    // The handler leaves its flag false, so the client follows Location with a second GET.
    client.onRedirect = [&](bool&) { ++redirects; };

    client.get(url());

    EXPECT_EQ(redirects, 1);
    ASSERT_EQ(server.requests.size(), 2);
    EXPECT_TRUE(server.requests[1].startsWith("GET /moved.ini HTTP/1.0\r\n"));
    EXPECT_EQ(readFile(bodyPath), "moved");
}

TEST_F(HttpClientTest, EndsAHandledRedirectionWithoutFollowingIt) {
    tree.file("body.ini", "previous");
    server.respond(ScriptedResponse::status("HTTP/1.0 301 Moved Permanently", "moved",
                                            "Location: http://127.0.0.1:1/elsewhere"));
    // Setting handled stops the client: no second request and the earlier body file stays, but the
    // header file now holds the 301 response.
    client.onRedirect = [](bool& handled) { handled = true; };
    bool ended = false;
    client.onSuccess = [&] { ended = true; };
    client.onFailure = [&](int, const QString&) { ended = true; };

    // Empty text means get raised nothing.
    EXPECT_EQ(getError(url()), "");

    EXPECT_FALSE(ended);
    EXPECT_EQ(server.requests.size(), 1);
    EXPECT_EQ(readFile(bodyPath), "previous");
    EXPECT_TRUE(readFile(headerPath).startsWith("HTTP/1.0 301 Moved Permanently\r\n"));
}

TEST_F(HttpClientTest, ReportsAResponseThatIsNeitherSuccessNorRedirection) {
    server.respond(ScriptedResponse::status("HTTP/1.0 404 Not Found", "gone"));
    int code = 0;
    QString reason;
    client.onFailure = [&](int statusCode, const QString& text) {
        code = statusCode;
        reason = text;
    };
    bool succeeded = false;
    client.onSuccess = [&] { succeeded = true; };

    // A 404 raises nothing; onFailure gets the code and the reason phrase from the status line.
    EXPECT_EQ(getError(url()), "");

    EXPECT_FALSE(succeeded);
    EXPECT_EQ(code, 404);
    EXPECT_EQ(reason, "Not Found");
}

TEST_F(HttpClientTest, RefusedConnectionIsReportedAndRaised) {
    bool failed = false;
    client.onConnectionFailed = [&] { failed = true; };
    bool connected = false;
    client.onConnect = [&] { connected = true; };
    // closedPort gives a port with nothing listening, so the connection is refused before
    // onConnect.
    const QString address = "http://127.0.0.1:" + QString::number(server.closedPort()) + "/v.ini";

    EXPECT_TRUE(getError(address).startsWith("Unable to connect to 127.0.0.1:"));

    EXPECT_TRUE(failed);
    EXPECT_FALSE(connected);
}

struct SilenceCase {
    const char* name;
    ScriptedResponse response;
    bool connects;
};
void PrintTo(const SilenceCase& value, std::ostream* out) {
    *out << value.name;
}

class HttpClientSilence : public HttpClientTest,
                          public ::testing::WithParamInterface<SilenceCase> {};

// A server that goes quiet ends the transfer after the silence allowed, as a
// refused connection does, and leaves no partial body.
TEST_P(HttpClientSilence, EndsTheTransferWithAnError) {
    tree.file("body.ini", "previous");
    // The body goes to new.ini while body.ini keeps its earlier content, so the test can tell a
    // removed partial file apart from an untouched old one.
    client.setBodyFile(tree.absolute("new.ini"));
    // 300 ms instead of the default 30000 ms; the error text states it as 0.3 seconds.
    testAccess(client).setSilenceTimeout(300);
    server.respond(GetParam().response);
    bool failed = false;
    client.onConnectionFailed = [&] { failed = true; };
    bool connected = false;
    client.onConnect = [&] { connected = true; };
    bool ended = false;
    client.onSuccess = [&] { ended = true; };
    client.onFailure = [&](int, const QString&) { ended = true; };

    EXPECT_EQ(getError(url()), "No answer from " + server.hostAndPort() + " for 0.3 seconds");

    // Both scripts accept the connection, so onConnect fires before the silence starts.
    EXPECT_EQ(connected, GetParam().connects);
    EXPECT_TRUE(failed);
    EXPECT_FALSE(ended);
    EXPECT_FALSE(testAccess(client).connected());
    EXPECT_FALSE(QFile::exists(tree.absolute("new.ini")));
    EXPECT_EQ(readFile(bodyPath), "previous");
    // There is no retry: the server sees exactly one request.
    ASSERT_EQ(server.requests.size(), 1);
}

// Sends the header and one 100-byte packet of a 1000-byte body, then nothing more.
ScriptedResponse stallsAfterOnePacket() {
    ScriptedResponse response = ScriptedResponse::ok(sampleBody(1000));
    response.packetSize = 100;
    response.packetsToSend = 1;
    return response;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpClientSilence,
    ::testing::Values(SilenceCase{"NoAnswer", ScriptedResponse::silence(), true},
                      SilenceCase{"StallsInTheBody", stallsAfterOnePacket(), true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(HttpClientTest, DataArrivingInTimeKeepsTheTransferGoing) {
    // Each packet comes well within the silence allowed, the whole well after it.
    ScriptedResponse response = ScriptedResponse::ok(sampleBody(2000));
    response.packetSize = 100;
    // 20 packets 40 ms apart take about 800 ms in all, well over the 300 ms timeout, yet no single
    // gap reaches it.
    response.packetInterval = 40;
    server.respond(response);
    testAccess(client).setSilenceTimeout(300);

    EXPECT_EQ(getError(url()), "");
    EXPECT_EQ(readFile(bodyPath), sampleBody(2000));
}

TEST_F(HttpClientTest, WaitsThirtySecondsOfSilenceUnlessTold) {
    EXPECT_EQ(client.silenceTimeout(), 30000);
}

// Unhandled, the host is looked up once; handled, it is looked up once more, and with both lookups
// empty the same error is raised.
TEST_F(HttpClientTest, InvalidHostIsLookedUpOnceMoreOnlyWhenHandled) {
    for (const bool handle : {false, true}) {
        int lookups = 0;
        testAccess(client).setResolver([&](const QString& host) {
            EXPECT_EQ(host, "nowhere.example");
            ++lookups;
            return QList<QHostAddress>{};
        });
        client.onInvalidHost = [&](bool& handled) { handled = handle; };
        EXPECT_EQ(getError("http://nowhere.example/v.ini"),
                  "Unable to resolve the host nowhere.example");
        EXPECT_EQ(lookups, handle ? 2 : 1);
    }
}

TEST_F(HttpClientTest, TriesEachAddressOfTheHost) {
    server.respond(ScriptedResponse::ok("found"));
    testAccess(client).setResolver([&](const QString&) {
        // The server listens on IPv4 only.
        return QList<QHostAddress>{QHostAddress(QHostAddress::LocalHostIPv6),
                                   QHostAddress(QHostAddress::LocalHost)};
    });
    bool failed = false;
    client.onConnectionFailed = [&] { failed = true; };

    // The first address, the IPv6 loopback, cannot connect; the client moves on to the IPv4 one
    // without calling onConnectionFailed.
    client.get("http://suite.example:" + QString::number(server.port()) + "/v.ini");

    EXPECT_FALSE(failed);
    EXPECT_EQ(readFile(bodyPath), "found");
}

TEST_F(HttpClientTest, LooksAHostNameUpWithTheSystemResolver) {
    server.respond(ScriptedResponse::ok("found"));
    bool resolved = false;
    client.onHostResolved = [&] { resolved = true; };

    // With no resolver set, localhost goes through the system lookup and onHostResolved fires.
    client.get("http://localhost:" + QString::number(server.port()) + "/v.ini");

    EXPECT_TRUE(resolved);
    EXPECT_EQ(readFile(bodyPath), "found");
}

TEST_F(HttpClientTest, SecondLookupCanSucceed) {
    server.respond(ScriptedResponse::ok("found"));
    int lookups = 0;
    testAccess(client).setResolver([&](const QString&) {
        return ++lookups == 1 ? QList<QHostAddress>{}
                              : QList<QHostAddress>{QHostAddress(QHostAddress::LocalHost)};
    });
    client.onInvalidHost = [](bool& handled) { handled = true; };
    bool resolved = false;
    client.onHostResolved = [&] { resolved = true; };

    client.get("http://update.example:" + QString::number(server.port()) + "/v.ini");

    EXPECT_TRUE(resolved);
    EXPECT_EQ(readFile(bodyPath), "found");
    // The Host header keeps the name and port from the URL, not the resolved address.
    EXPECT_TRUE(server.requests.value(0).contains(
        "Host: update.example:" + QByteArray::number(server.port()) + "\r\n"));
}

TEST_F(HttpClientTest, AbortFromAnEventHandlerEndsTheTransferWithAnError) {
    ScriptedResponse response = ScriptedResponse::ok(sampleBody(1000));
    response.packetSize = 100;
    response.packetsToSend = 1;  // then the server stalls
    server.respond(response);
    client.onPacketReceived = [&](qint64, qint64) {
        EXPECT_TRUE(testAccess(client).connected());
        // Calling abort inside onPacketReceived, while still connected, makes get raise "Transfer
        // aborted" and removes the partial body.
        client.abort();
    };

    EXPECT_EQ(getError(url()), "Transfer aborted");

    EXPECT_FALSE(testAccess(client).connected());
    EXPECT_FALSE(QFile::exists(bodyPath));
}

TEST_F(HttpClientTest, AnErrorInAnEventHandlerLeavesGet) {
    server.respond(ScriptedResponse::ok("data"));
    // An exception thrown by a handler reaches the caller of get with its own text.
    client.onPacketReceived = [](qint64, qint64) { throw platform::Error("handler failed"); };

    EXPECT_EQ(getError(url()), "handler failed");
    // The client is ready for the next transfer.
    client.onPacketReceived = nullptr;
    EXPECT_EQ(getError(url()), "");
    EXPECT_EQ(readFile(bodyPath), "data");
}

}  // namespace
