#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <optional>

#include "core/update/FetchFixture.h"
#include "support/StalledListener.h"

namespace kestrune::test {

namespace {

const QByteArray kGood = "[Versions]\r\nORBISK=1.6\r\n";
const QByteArray kLastGood = "[Versions]\r\nORBISK=1.4\r\n";
const QByteArray kLastHeader = "HTTP/1.1 200 OK\r\nContent-Length: 23\r\n\r\n";

QByteArray sampleBody(int size) {
    QByteArray body = "[Versions]\r\nORBISK=1.6\r\n;";
    while (body.size() < size) body.append(char('a' + body.size() % 26));
    return body.left(size);
}

// The fetch's events, in words.
struct EventLog {
    explicit EventLog(VersionFileFetch& fetch) {
        QObject::connect(&fetch, &VersionFileFetch::hostNotFound,
                         [this] { add("host not found"); });
        QObject::connect(&fetch, &VersionFileFetch::addressKnown, [this] { add("address known"); });
        QObject::connect(&fetch, &VersionFileFetch::connected, [this] { add("connected"); });
        QObject::connect(&fetch, &VersionFileFetch::redirected, [this] { add("redirected"); });
        QObject::connect(&fetch, &VersionFileFetch::bodyReceived,
                         [this](qint64 received, qint64 announced) {
                             add(QStringLiteral("body %1 of %2").arg(received).arg(announced));
                         });
        QObject::connect(&fetch, &VersionFileFetch::finished, [this] { add("finished"); });
    }
    void add(const QString& event) { events << event; }
    QStringList events;
};

TEST_F(FetchTest, SavesTheVersionFileAndTheHeaderAsReceived) {
    TestHttpServer server;
    server.respond(ScriptedResponse::ok(kGood));
    EventLog log(fetch);

    check(server.url());

    EXPECT_FALSE(fetch.failure()) << failureMessage().toStdString();
#ifdef _WIN32
    // Under Wine, Qt may tell that the connection started and that the
    // request went out only after the answer came: such a moment is left
    // out, never told out of order.
    log.events.removeAll("address known");
    log.events.removeAll("connected");
    EXPECT_EQ(log.events, QStringList({"body 24 of 24", "finished"}));
#else
    EXPECT_EQ(log.events, QStringList({"address known", "connected", "body 24 of 24", "finished"}));
#endif
    ASSERT_EQ(server.requests.size(), 1);
    const QByteArray request = server.requests[0];
    EXPECT_TRUE(request.startsWith("GET /homepages/o/r/b/orbisk/version.ini HTTP/1.1\r\n"))
        << request.toStdString();
    EXPECT_TRUE(request.contains("\r\nHost: " + server.hostAndPort().toLatin1() + "\r\n"));
    EXPECT_TRUE(request.contains("\r\nAccept-Encoding: identity\r\n"));
    EXPECT_TRUE(request.contains("\r\nConnection: close\r\n"));
    EXPECT_EQ(fetch.statusCode(), 200);
    EXPECT_EQ(fetch.body(), kGood);
    EXPECT_EQ(readFile(versionFile()), kGood);
    EXPECT_EQ(readFile(headerFile()),
              "HTTP/1.1 200 OK\r\nServer: test\r\nContent-Length: 24\r\n\r\n");
    EXPECT_EQ(keptFiles(), QStringList({"Head.txt", "version.ini"}));
}

// Each block is in the body when it is reported, so the packet that
// completes the announced length holds the whole file.
TEST_F(FetchTest, ReportsEachBlockOnceItIsInTheBody) {
    const QByteArray body = sampleBody(3000);
    ScriptedResponse response = ScriptedResponse::ok(body);
    response.packetSize = 100;
    response.packetInterval = 5;
    response.holdOpen = true;  // the announced length alone ends the transfer
    TestHttpServer server;
    server.respond(response);
    int packets = 0;
    QByteArray atLastPacket;
    QObject::connect(&fetch, &VersionFileFetch::bodyReceived,
                     [&](qint64 received, qint64 announced) {
                         ++packets;
                         EXPECT_EQ(announced, body.size());
                         EXPECT_EQ(fetch.body(), body.left(received));
                         if (received == announced) atLastPacket = fetch.body();
                     });

    check(server.url());

    EXPECT_FALSE(fetch.failure()) << failureMessage().toStdString();
    EXPECT_GT(packets, 1);
    EXPECT_EQ(atLastPacket, body);
    EXPECT_EQ(readFile(versionFile()), body);
}

TEST_F(FetchTest, ReadsABodyWithoutLengthUntilTheServerCloses) {
    const QByteArray body = sampleBody(2500);
    ScriptedResponse response = ScriptedResponse::ok(body, false);
    response.packetSize = 500;
    TestHttpServer server;
    server.respond(response);
    qint64 lastReceived = 0;
    QObject::connect(&fetch, &VersionFileFetch::bodyReceived,
                     [&](qint64 received, qint64 announced) {
                         EXPECT_EQ(announced, -1);
                         lastReceived = received;
                     });

    check(server.url());

    EXPECT_FALSE(fetch.failure()) << failureMessage().toStdString();
    EXPECT_EQ(lastReceived, body.size());
    EXPECT_EQ(readFile(versionFile()), body);
}

// Notepad's "Unicode" and "UTF-8" files: both hold their section, and the
// file is kept as it came.
TEST_F(FetchTest, TakesAVersionFileInUtf16OrWithAByteOrderMark) {
    QByteArray utf16 = "\xFF\xFE";
    for (const char c : kGood) utf16 += QByteArray(1, c) + QByteArray(1, '\0');
    for (const QByteArray& body : {utf16, "\xEF\xBB\xBF" + kGood}) {
        TestHttpServer server;
        server.respond(ScriptedResponse::ok(body));
        check(server.url());
        EXPECT_FALSE(fetch.failure()) << failureMessage().toStdString();
        EXPECT_TRUE(VersionFileFetch::holdsVersions(fetch.body()));
        EXPECT_EQ(readFile(versionFile()), body);
    }
}

TEST_F(FetchTest, TakesAVersionFileOfExactlyTheLimit) {
    TestHttpServer server;
    server.respond(ScriptedResponse::ok(sampleBody(64 * 1024)));
    check(server.url());
    EXPECT_FALSE(fetch.failure()) << failureMessage().toStdString();
    EXPECT_EQ(readFile(versionFile()).size(), 64 * 1024);
}

TEST_F(FetchTest, RealBoundsAreThirtySecondsOfSilenceSixtyInAllAndSixtyFourKiB) {
    VersionFileFetch plain(env.services().paths());
    const VersionFileFetch::Bounds& bounds = testAccess(plain).bounds();
    EXPECT_EQ(bounds.silence, std::chrono::seconds(30));
    EXPECT_EQ(bounds.total, std::chrono::seconds(60));
    EXPECT_EQ(bounds.bodyLimit, 64 * 1024);
    EXPECT_EQ(bounds.redirections, 5);
}

struct FailureCase {
    const char* name;
    std::optional<ScriptedResponse> response;  // none: nothing listens
    const char* kind;
    QString message;  // "HOST" stands for the server's host:port
    const char* label;
    int status;
};
void PrintTo(const FailureCase& value, std::ostream* out) {
    *out << value.name;
}

class FetchFails : public FetchTest, public ::testing::WithParamInterface<FailureCase> {};

// Every failure says what happened in its own words, and the last good files
// stay with nothing beside them.
TEST_P(FetchFails, SaysWhyAndKeepsTheLastGoodFiles) {
    keepFiles(kLastGood, kLastHeader);
    TestHttpServer server;
    QString host = server.hostAndPort();
    if (GetParam().response) {
        server.respond(*GetParam().response);
    } else {
        host = "127.0.0.1:" + QString::number(TestHttpServer::closedPort());
    }

    check("http://" + host + "/homepages/o/r/b/orbisk/version.ini");

    ASSERT_TRUE(fetch.failure());
    EXPECT_EQ(failureKind(), GetParam().kind);
    EXPECT_EQ(failureMessage(), QString(GetParam().message).replace("HOST", host));
    EXPECT_EQ(fetch.failure()->label, GetParam().label);
    EXPECT_EQ(fetch.failure()->httpStatus, GetParam().status);
    EXPECT_EQ(readFile(versionFile()), kLastGood);
    EXPECT_EQ(readFile(headerFile()), kLastHeader);
    EXPECT_EQ(keptFiles(), QStringList({"Head.txt", "version.ini"}));
}

ScriptedResponse tooLarge(bool announce) {
    ScriptedResponse response = ScriptedResponse::ok(sampleBody(64 * 1024 + 1), announce);
    response.packetSize = 16 * 1024;
    return response;
}

const QString kNotAVersionFile =
    "The answer from http://HOST/homepages/o/r/b/orbisk/version.ini is no version file: it holds "
    "no section [Versions] with a version in it. The last version file was kept.";
const QString kTooLarge =
    "The answer from HOST is larger than 64 KiB, which no version file is; the transfer was "
    "stopped.";

INSTANTIATE_TEST_SUITE_P(
    Cases, FetchFails,
    ::testing::Values(
        FailureCase{"NotFound", ScriptedResponse::status("HTTP/1.0 404 Not Found", kGood),
                    "http_status",
                    "HOST answered 404 Not Found instead of sending the version file.",
                    "Server answered: 404 Not Found", 404},
        FailureCase{"ServerError",
                    ScriptedResponse::status("HTTP/1.1 500 Internal Server Error", "oops"),
                    "http_status",
                    "HOST answered 500 Internal Server Error instead of sending the version file.",
                    "Server answered: 500 Internal Server Error", 500},
        FailureCase{"NoReason", ScriptedResponse::status("HTTP/1.0 403", ""), "http_status",
                    "HOST answered 403 instead of sending the version file.",
                    "Server answered: 403", 403},
        FailureCase{"RedirectionWithoutAddress",
                    ScriptedResponse::status("HTTP/1.0 301 Moved Permanently", kGood),
                    "http_status",
                    "HOST answered 301 Moved Permanently instead of sending the version file.",
                    "Server answered: 301 Moved Permanently", 301},
        FailureCase{"AnnouncedTooLarge", tooLarge(true), "too_large", kTooLarge,
                    "The answer is too large", 0},
        FailureCase{"StreamedTooLarge", tooLarge(false), "too_large", kTooLarge,
                    "The answer is too large", 0},
        FailureCase{"Empty", ScriptedResponse::ok(""), "bad_file", kNotAVersionFile,
                    "The answer is no version file", 0},
        FailureCase{"HtmlPage", ScriptedResponse::ok("<html><body>Moved</body></html>"), "bad_file",
                    kNotAVersionFile, "The answer is no version file", 0},
        FailureCase{
            "ClosedEarly",
            ScriptedResponse::status("HTTP/1.0 200 OK", "0123456789", "Content-Length: 100"),
            "offline", "The connection to HOST closed before the whole answer arrived.",
            "The server closed the connection", 0},
        FailureCase{"NoHeaderEnd", ScriptedResponse{"HTTP/1.0 200", {}, 0, -1, false}, "offline",
                    "The connection to HOST closed before the whole answer arrived.",
                    "The server closed the connection", 0},
        FailureCase{"BadStatusLine", ScriptedResponse::status("HTTP/1.0 abc", kGood), "offline",
                    "The connection to HOST closed before the whole answer arrived.",
                    "The server closed the connection", 0},
        FailureCase{"Refused", std::nullopt, "offline",
                    "Unable to connect to HOST: the connection was refused.",
                    "Not connected to the internet or unsuccesfull", 0}),
    [](const auto& info) { return std::string(info.param.name); });

// A name that resolves nowhere is looked up once more, then named.
TEST_F(FetchTest, HostThatDoesNotResolveIsLookedUpOnceMore) {
    keepFiles(kLastGood, kLastHeader);
    EventLog log(fetch);
    check("http://update.kestrune-test.invalid/homepages/o/r/b/orbisk/version.ini");
    ASSERT_TRUE(fetch.failure());
    EXPECT_EQ(failureKind(), "dns");
    EXPECT_EQ(failureMessage(),
              "The host update.kestrune-test.invalid could not be found: its name does not "
              "resolve.");
    EXPECT_EQ(fetch.failure()->label, "Invalid host...");
    EXPECT_EQ(log.events, QStringList({"host not found", "finished"}));
    EXPECT_EQ(readFile(versionFile()), kLastGood);
}

// A name is looked up by the system: "localhost" stands for ::1 and
// 127.0.0.1, and the server listens on the latter only.
TEST_F(FetchTest, LooksAHostNameUpWithTheSystemResolver) {
    TestHttpServer server;
    server.respond(ScriptedResponse::ok(kGood));
    check("http://localhost:" + QString::number(server.port()) + "/v.ini");
    EXPECT_FALSE(fetch.failure()) << failureMessage().toStdString();
    EXPECT_TRUE(server.requests.value(0).contains(
        "\r\nHost: localhost:" + QByteArray::number(server.port()) + "\r\n"));
}

struct RedirectCase {
    const char* name;
    int hops;  // redirections before the file; -1: the address sends back to itself
    bool saved;
};
void PrintTo(const RedirectCase& value, std::ostream* out) {
    *out << value.name;
}

class FetchRedirects : public FetchTest, public ::testing::WithParamInterface<RedirectCase> {};

// Followed up to five times, on the same server or another; a sixth ends
// the check with the reason, as the window and the report both say it.
TEST_P(FetchRedirects, FollowsAtMostFive) {
    TestHttpServer server, elsewhere;
    const int hops = GetParam().hops;
    if (hops < 0) {
        server.respond(ScriptedResponse::redirect("/homepages/o/r/b/orbisk/version.ini"));
    } else {
        for (int hop = 1; hop <= hops; ++hop)
            server.respond(
                ScriptedResponse::redirect(hop == hops ? elsewhere.url("/v.ini").toLatin1()
                                                       : "/hop" + QByteArray::number(hop) + ".ini",
                                           "HTTP/1.1 302 Found"));
        elsewhere.respond(ScriptedResponse::ok(kGood));
    }
    EventLog log(fetch);

    check(server.url());

    EXPECT_EQ(log.events.count("redirected"), hops < 0 ? 5 : hops);
    if (GetParam().saved) {
        EXPECT_FALSE(fetch.failure()) << failureMessage().toStdString();
        EXPECT_EQ(readFile(versionFile()), kGood);
        EXPECT_EQ(server.requests.size(), hops);
        ASSERT_EQ(elsewhere.requests.size(), 1);
        EXPECT_TRUE(elsewhere.requests[0].startsWith("GET /v.ini HTTP/1.1\r\n"));
        return;
    }
    ASSERT_TRUE(fetch.failure());
    EXPECT_EQ(failureKind(), "http_status");
    EXPECT_EQ(failureMessage(), server.hostAndPort() +
                                    " sends the check on more than 5 times (last to " +
                                    server.url() + "): Kestrune follows at most 5 redirections.");
    EXPECT_EQ(fetch.failure()->label, "Too many redirections");
    EXPECT_EQ(server.requests.size(), 6);
    EXPECT_FALSE(QFile::exists(versionFile()));
}

INSTANTIATE_TEST_SUITE_P(Cases, FetchRedirects,
                         ::testing::Values(RedirectCase{"Once", 1, true},
                                           RedirectCase{"FiveInARow", 5, true},
                                           RedirectCase{"Loop", -1, false}),
                         [](const auto& info) { return std::string(info.param.name); });

struct BoundCase {
    const char* name;
    std::function<ScriptedResponse()> response;  // none: the connection is never taken
    const char* kind;
    QString message;
    const char* label;
};
void PrintTo(const BoundCase& value, std::ostream* out) {
    *out << value.name;
}

class FetchBounds : public FetchTest, public ::testing::WithParamInterface<BoundCase> {};

// Whatever the server does, the check ends within its bounds (here 0.3
// seconds of silence and 1.5 in all) with words that fit what happened.
TEST_P(FetchBounds, EndTheCheckWithTheirReason) {
    keepFiles(kLastGood, kLastHeader);
    testAccess(fetch).setBounds(
        {std::chrono::milliseconds(300), std::chrono::milliseconds(1500), 64 * 1024, 5});
    TestHttpServer server;
    StalledListener stalled;
    QString host = server.hostAndPort();
    if (GetParam().response) {
        server.respond(GetParam().response());
    } else {
        host = "127.0.0.1:" + QString::number(stalled.port());
    }

    check("http://" + host + "/homepages/o/r/b/orbisk/version.ini");

    ASSERT_TRUE(fetch.failure());
    EXPECT_EQ(failureKind(), GetParam().kind);
    EXPECT_EQ(failureMessage(), QString(GetParam().message).replace("HOST", host));
    EXPECT_EQ(fetch.failure()->label, GetParam().label);
    EXPECT_EQ(readFile(versionFile()), kLastGood);
    EXPECT_EQ(keptFiles(), QStringList({"Head.txt", "version.ini"}));
}

ScriptedResponse stallsAfterOnePacket() {
    ScriptedResponse response = ScriptedResponse::ok(sampleBody(1000));
    response.packetSize = 100;
    response.packetsToSend = 1;
    return response;
}

// A byte every 0.1 seconds: never silent for long, never done.
ScriptedResponse trickles() {
    ScriptedResponse response = ScriptedResponse::ok(sampleBody(1000));
    response.packetSize = 1;
    response.packetInterval = 100;
    return response;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FetchBounds,
    ::testing::Values(
        BoundCase{"NeverTakesTheConnection", nullptr, "offline",
                  "No connection to HOST within 0.3 seconds.",
                  "Not connected to the internet or unsuccesfull"},
        BoundCase{"TakesItAndNeverAnswers", ScriptedResponse::silence, "timeout",
                  "No answer from HOST for 0.3 seconds.", "No answer from the server"},
        BoundCase{"StallsInTheBody", stallsAfterOnePacket, "timeout",
                  "No answer from HOST for 0.3 seconds: it stopped in the middle of its answer.",
                  "No answer from the server"},
        BoundCase{"Trickles", trickles, "timeout",
                  "The version file did not come from HOST within 1.5 seconds: the check was "
                  "stopped.",
                  "The server is too slow"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(FetchTest, DataArrivingInTimeKeepsTheTransferGoing) {
    // Each packet comes well within the silence allowed, the whole well after it.
    testAccess(fetch).setBounds(
        {std::chrono::milliseconds(300), std::chrono::milliseconds(8000), 64 * 1024, 5});
    ScriptedResponse response = ScriptedResponse::ok(sampleBody(2000));
    response.packetSize = 100;
    response.packetInterval = 40;
    TestHttpServer server;
    server.respond(response);

    check(server.url());

    EXPECT_FALSE(fetch.failure()) << failureMessage().toStdString();
    EXPECT_EQ(readFile(versionFile()), sampleBody(2000));
}

// Cancel ends the check there and then: no failure, nothing replaced, and
// no temporary file left behind.
TEST_F(FetchTest, CancelEndsTheCheckAtOnce) {
    keepFiles(kLastGood, kLastHeader);
    TestHttpServer server;
    server.respond(stallsAfterOnePacket());
    int finished = 0;
    QObject::connect(&fetch, &VersionFileFetch::finished, [&] { ++finished; });
    QObject::connect(&fetch, &VersionFileFetch::bodyReceived, [&] {
        fetch.cancel();
        EXPECT_EQ(finished, 1);
        EXPECT_FALSE(fetch.running());
    });

    check(server.url());

    EXPECT_TRUE(fetch.cancelled());
    EXPECT_FALSE(fetch.failure());
    EXPECT_EQ(readFile(versionFile()), kLastGood);
    EXPECT_EQ(readFile(headerFile()), kLastHeader);
    EXPECT_EQ(keptFiles(), QStringList({"Head.txt", "version.ini"}));
}

// Two checks at once (the window and a report, or two reports) each have
// their own download: one that fails takes nothing from the other, and the
// last to end leaves its whole file.
TEST_F(FetchTest, TwoChecksAtOnceKeepToTheirOwnFiles) {
    for (const bool otherSucceeds : {false, true}) {
        SCOPED_TRACE(otherSucceeds ? "the other succeeds first" : "the other fails first");
        const QByteArray slowBody = "[Versions]\r\nORBISK=2.0\r\n" + QByteArray(400, ';');
        ScriptedResponse slow = ScriptedResponse::ok(slowBody);
        slow.packetSize = 200;
        slow.packetInterval = 300;  // the other check ends meanwhile
        TestHttpServer slowServer, otherServer;
        slowServer.respond(slow);
        otherServer.respond(otherSucceeds
                                ? ScriptedResponse::ok(kGood)
                                : ScriptedResponse::status("HTTP/1.0 404 Not Found", "gone"));
        VersionFileFetch other(env.services().paths());
        bool otherStarted = false;
        QObject::connect(&fetch, &VersionFileFetch::bodyReceived, [&] {
            if (otherStarted) return;
            otherStarted = true;
            check(other, addressOf(otherServer.url()));
        });

        check(slowServer.url());

        EXPECT_TRUE(otherStarted);
        EXPECT_EQ(bool(other.failure()), !otherSucceeds);
        EXPECT_FALSE(fetch.failure()) << failureMessage().toStdString();
        EXPECT_EQ(readFile(versionFile()), slowBody);
        EXPECT_TRUE(readFile(headerFile()).contains("Content-Length: 424\r\n"));
        EXPECT_EQ(keptFiles(), QStringList({"Head.txt", "version.ini"}));
    }
}

// An address the settings give that the check cannot take is said so, never
// within start(): the caller's handlers are in place first.
TEST_F(FetchTest, AnAddressItCannotTakeFailsTheCheck) {
    int finished = 0;
    QObject::connect(&fetch, &VersionFileFetch::finished, [&] { ++finished; });
    QEventLoop loop;
    QObject::connect(&fetch, &VersionFileFetch::finished, &loop, &QEventLoop::quit);
    fetch.start({QUrl("ftp://example.org/v.ini"), "KESTRUNE_UPDATE_URL",
                 "'ftp://example.org/v.ini' is no http or https address"});
    EXPECT_EQ(finished, 0);
    loop.exec();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(failureKind(), "address");
    EXPECT_EQ(failureMessage(),
              "The address of the version file from KESTRUNE_UPDATE_URL cannot be used: "
              "'ftp://example.org/v.ini' is no http or https address.");
}

}  // namespace

}  // namespace kestrune::test
