#include <gtest/gtest.h>

#include "core/update/FetchFixture.h"
#include "support/TestProxy.h"
#include "support/posix/TestCertificates.h"

namespace kestrune::test {

namespace {

const QByteArray kGood = "[Versions]\r\nORBISK=1.6\r\n";
const QString kSuiteHost = "update.kestrune-test.invalid";
const QString kPath = "/homepages/o/r/b/orbisk/version.ini";

// The system's proxy settings as Linux gives them: http_proxy, https_proxy
// and no_proxy, set for one test.
class ProxyFetchTest : public FetchTest {
  protected:
    ~ProxyFetchTest() override {
        for (const char* name : {"http_proxy", "https_proxy", "no_proxy"}) qunsetenv(name);
    }
    static void setProxy(const char* variable, const QString& value) {
        qputenv(variable, value.toUtf8());
    }
    // http://<suite host>:<port>/...: a name that resolves nowhere.
    static QString suiteUrl(const TestHttpServer& server) {
        return "http://" + kSuiteHost + ":" + QString::number(server.port()) + kPath;
    }

    TestProxy proxy;
};

// The suite host's name resolves nowhere but at the proxy: the check asks
// the proxy, never the resolver.
TEST_F(ProxyFetchTest, GoesThroughTheProxyOfHttpProxy) {
    TestHttpServer server;
    server.respond(ScriptedResponse::ok(kGood));
    proxy.route(kSuiteHost, server.port());
    setProxy("http_proxy", proxy.url());

    check(suiteUrl(server));

    EXPECT_FALSE(fetch.failure()) << failureMessage().toStdString();
    EXPECT_EQ(readFile(versionFile()), kGood);
    ASSERT_EQ(proxy.requests.size(), 1);
    EXPECT_TRUE(
        proxy.requests[0].startsWith("GET " + suiteUrl(server).toLatin1() + " HTTP/1.1\r\n"))
        << proxy.requests[0].toStdString();
    EXPECT_EQ(server.requests.size(), 1);
}

// Hosts in no_proxy are reached directly, whatever http_proxy says.
TEST_F(ProxyFetchTest, HonoursNoProxy) {
    TestHttpServer server;
    server.respond(ScriptedResponse::ok(kGood));
    setProxy("http_proxy", proxy.url());
    setProxy("no_proxy", "localhost,127.0.0.1");

    check(server.url());

    EXPECT_FALSE(fetch.failure()) << failureMessage().toStdString();
    EXPECT_TRUE(proxy.requests.isEmpty());
    EXPECT_EQ(server.requests.size(), 1);
}

// A proxy that asks for a login is named with what to do, for http and for
// https (the tunnel it is asked for); no login is ever sent, and nothing
// asks the user for one.
TEST_F(ProxyFetchTest, AProxyThatAsksForALoginIsNamed) {
    trustTestAuthority();
    proxy.askForLogin();
    setProxy("http_proxy", proxy.url());
    setProxy("https_proxy", proxy.url());
    TestHttpServer plain, secure(testCertificates().signedByAuthority);
    proxy.route(kSuiteHost, plain.port());
    for (const QString& url : {suiteUrl(plain), secure.url()}) {
        SCOPED_TRACE(url.toStdString());
        proxy.requests.clear();

        check(url);

        ASSERT_TRUE(fetch.failure());
        EXPECT_EQ(failureKind(), "proxy_auth");
        EXPECT_EQ(failureMessage(),
                  "The proxy at 127.0.0.1:" + QString::number(proxy.port()) +
                      " asks for a login, which Kestrune does not send: ask your administrator "
                      "for a proxy that lets the update check through, or check by hand at " +
                      url + ".");
        EXPECT_EQ(fetch.failure()->label, "The proxy asks for a login");
        EXPECT_FALSE(proxy.requests.isEmpty());
        for (const QByteArray& request : proxy.requests)
            EXPECT_FALSE(request.toLower().contains("proxy-authorization"))
                << request.toStdString();
    }
    EXPECT_TRUE(plain.requests.isEmpty());
    EXPECT_TRUE(secure.requests.isEmpty());
}

TEST_F(ProxyFetchTest, AProxyThatIsNotThereIsNamed) {
    const QString closed = "127.0.0.1:" + QString::number(TestHttpServer::closedPort());
    setProxy("http_proxy", "http://" + closed);

    check("http://" + kSuiteHost + kPath);

    ASSERT_TRUE(fetch.failure());
    EXPECT_EQ(failureKind(), "proxy");
    EXPECT_EQ(failureMessage(), "The proxy at " + closed + " refused the connection.");
    EXPECT_EQ(fetch.failure()->label, "The proxy could not be used");
}

class TlsFetchTest : public ProxyFetchTest {
  protected:
    TlsFetchTest() { trustTestAuthority(); }
};

// A certificate signed by an authority the system trusts: the file comes
// over TLS, its header with it.
TEST_F(TlsFetchTest, TakesTheFileOverTlsFromATrustedServer) {
    TestHttpServer server(testCertificates().signedByAuthority);
    server.respond(ScriptedResponse::ok(kGood));

    check(server.url());

    EXPECT_FALSE(fetch.failure()) << failureMessage().toStdString();
    EXPECT_TRUE(server.url().startsWith("https://"));
    EXPECT_EQ(readFile(versionFile()), kGood);
    EXPECT_TRUE(readFile(headerFile()).startsWith("HTTP/1.1 200 OK\r\n"));
}

// https through the proxy of https_proxy: a tunnel (CONNECT) to the host.
TEST_F(TlsFetchTest, TunnelsThroughTheProxyOfHttpsProxy) {
    TestHttpServer server(testCertificates().signedByAuthority);
    server.respond(ScriptedResponse::ok(kGood));
    setProxy("https_proxy", proxy.url());

    check(server.url());

    EXPECT_FALSE(fetch.failure()) << failureMessage().toStdString();
    ASSERT_EQ(proxy.requests.size(), 1);
    EXPECT_TRUE(proxy.requests[0].startsWith("CONNECT " + server.hostAndPort().toLatin1() + " "))
        << proxy.requests[0].toStdString();
    EXPECT_EQ(readFile(versionFile()), kGood);
}

struct UntrustedCase {
    const char* name;
    const TlsIdentity& (*identity)();
    const char* problem;  // what the TLS layer says, part of the message
};
void PrintTo(const UntrustedCase& value, std::ostream* out) {
    *out << value.name;
}

class TlsUntrusted : public TlsFetchTest, public ::testing::WithParamInterface<UntrustedCase> {};

// A certificate nothing vouches for, or one for another name, fails the
// check by name: it is never taken on trust.
TEST_P(TlsUntrusted, FailsTheCheckSayingWhy) {
    keepFiles("[Versions]\r\nORBISK=1.4\r\n", "HTTP/1.1 200 OK\r\n\r\n");
    const UntrustedCase& c = GetParam();
    TestHttpServer server(c.identity());
    server.respond(ScriptedResponse::ok(kGood));
    const QString host = server.hostAndPort();

    check(server.url());

    ASSERT_TRUE(fetch.failure());
    EXPECT_EQ(failureKind(), "certificate");
    EXPECT_TRUE(failureMessage().startsWith("The certificate of " + host + " is not trusted: "))
        << failureMessage().toStdString();
    EXPECT_TRUE(failureMessage().contains(c.problem)) << failureMessage().toStdString();
    EXPECT_EQ(fetch.failure()->label, "The server's certificate is not trusted");
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_EQ(readFile(versionFile()), "[Versions]\r\nORBISK=1.4\r\n");
    EXPECT_EQ(keptFiles(), QStringList({"Head.txt", "version.ini"}));
}

INSTANTIATE_TEST_SUITE_P(Cases, TlsUntrusted,
                         ::testing::Values(UntrustedCase{"SelfSigned",
                                                         []() -> const TlsIdentity& {
                                                             return testCertificates().selfSigned;
                                                         },
                                                         "self-signed"},
                                           UntrustedCase{
                                               "ForAnotherHost",
                                               []() -> const TlsIdentity& {
                                                   return testCertificates().signedForAnotherHost;
                                               },
                                               "host name did not match"}),
                         [](const auto& info) { return std::string(info.param.name); });

// From https on to http the check does not go: the file would come without
// protection.
TEST_F(TlsFetchTest, ARedirectionFromHttpsToHttpIsRefused) {
    TestHttpServer plain;
    plain.respond(ScriptedResponse::ok(kGood));
    TestHttpServer server(testCertificates().signedByAuthority);
    server.respond(ScriptedResponse::redirect(plain.url().toLatin1()));

    check(server.url());

    ASSERT_TRUE(fetch.failure());
    EXPECT_EQ(failureKind(), "http_status");
    EXPECT_EQ(failureMessage(), server.hostAndPort() + " sends the check from https on to " +
                                    plain.url() +
                                    ", which Kestrune does not follow: the version file would "
                                    "come without protection.");
    EXPECT_EQ(fetch.failure()->label, "Redirection to http refused");
    EXPECT_EQ(fetch.failure()->httpStatus, 301);
    EXPECT_TRUE(plain.requests.isEmpty());
    EXPECT_FALSE(QFile::exists(versionFile()));
}

}  // namespace

}  // namespace kestrune::test
