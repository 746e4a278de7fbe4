#pragma once

#include <QHash>
#include <QList>
#include <QMutex>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QObject>
#include <QUrl>
#include <functional>
#include <memory>

class QThread;

namespace kestrune {

// The system's proxies, as a network access manager asks for them: on
// Windows the Internet settings through WinHTTP (a fixed proxy, a PAC
// script, WPAD), elsewhere http_proxy, https_proxy and no_proxy. A PAC
// script or WPAD can take seconds to answer, so an address's proxies are
// looked up on a thread of their own before its request is made: meanwhile
// the window paints and Cancel works. A login a proxy asks for is never
// given here.
class SystemProxies : public QNetworkProxyFactory {
  public:
    SystemProxies();
    ~SystemProxies() override;

    // Those looked up for the query's address; others are asked for at once.
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override;

    // Looks the proxies for `url` up; then runs `done` on `context`'s thread,
    // unless this factory is gone by then. `context` outlives the factory
    // (it owns the manager that owns it).
    void lookUp(const QUrl& url, QObject* context, std::function<void()> done);

    // The proxy a request to `url` goes through, once looked up; NoProxy
    // when it goes straight to the host.
    QNetworkProxy proxyFor(const QUrl& url) const;

  private:
    struct Found {
        QMutex mutex;
        QHash<QUrl, QList<QNetworkProxy>> lists;
        bool closed = false;  // the factory is gone: nothing more is told
    };
    std::shared_ptr<Found> found_;
    QThread* thread_;   // the lookups, one after the other
    QObject* lookups_;  // lives on that thread
};

// "host:port" of a proxy, as messages name it.
QString proxyText(const QNetworkProxy& proxy);

}  // namespace kestrune
