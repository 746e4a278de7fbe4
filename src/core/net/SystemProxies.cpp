#include "core/net/SystemProxies.h"

#include <QMutexLocker>
#include <QThread>

namespace kestrune {

namespace {

class ProxyLookup : public QThread {
  public:
    ProxyLookup(QUrl url, std::function<void(QList<QNetworkProxy>)> store)
        : url_(std::move(url)), store_(std::move(store)) {}

  protected:
    void run() override {
        store_(QNetworkProxyFactory::systemProxyForQuery(QNetworkProxyQuery(url_)));
    }

  private:
    QUrl url_;
    std::function<void(QList<QNetworkProxy>)> store_;
};

}  // namespace

SystemProxies::SystemProxies() : found_(std::make_shared<Found>()) {}

QList<QNetworkProxy> SystemProxies::queryProxy(const QNetworkProxyQuery& query) {
    {
        QMutexLocker lock(&found_->mutex);
        const auto found = found_->lists.constFind(query.url());
        if (found != found_->lists.constEnd()) return *found;
    }
    return systemProxyForQuery(query);
}

void SystemProxies::lookUp(const QUrl& url, QObject* context, std::function<void()> done) {
    auto* lookup = new ProxyLookup(url, [found = found_, url](QList<QNetworkProxy> list) {
        QMutexLocker lock(&found->mutex);
        found->lists.insert(url, std::move(list));
    });
    QObject::connect(lookup, &QThread::finished, context, std::move(done));
    QObject::connect(lookup, &QThread::finished, lookup, &QObject::deleteLater);
    lookup->start();
}

QNetworkProxy SystemProxies::proxyFor(const QUrl& url) const {
    QMutexLocker lock(&found_->mutex);
    for (const QNetworkProxy& proxy : found_->lists.value(url))
        if (proxy.type() != QNetworkProxy::DefaultProxy) return proxy;
    return QNetworkProxy::NoProxy;
}

QString proxyText(const QNetworkProxy& proxy) {
    return proxy.hostName() + QLatin1Char(':') + QString::number(proxy.port());
}

}  // namespace kestrune
