/*
 * A proxy factory that answers a network access manager from a table filled by lookups, which run
 * one after another on a worker thread; an address not yet looked up is asked of the system at
 * once. The table, its mutex and the closed flag live in a shared block that every queued lookup
 * holds a share of. A lookup that finishes after the factory is destroyed therefore still writes
 * into live memory and, finding closed set, queues no callback.
 */
#include "core/net/SystemProxies.h"

#include <QMutexLocker>
#include <QThread>

namespace kestrune {

SystemProxies::SystemProxies()
    : found_(std::make_shared<Found>()), thread_(new QThread), lookups_(new QObject) {
    thread_->setObjectName(QStringLiteral("Kestrune proxy lookup"));
    lookups_->moveToThread(thread_);
    QObject::connect(thread_, &QThread::finished, lookups_, &QObject::deleteLater);
    thread_->start();
}

// A lookup that still waits for the system (WPAD, a PAC script) is not
// waited for: its thread ends on its own and is left to the end of the
// process.
SystemProxies::~SystemProxies() {
    {
        QMutexLocker lock(&found_->mutex);
        // Set under the mutex before the thread is told to quit, so a lookup completing meanwhile
        // sees it and runs no callback.
        found_->closed = true;
    }
    thread_->quit();
    if (thread_->wait(QDeadlineTimer(1000)))
        delete thread_;
    else
        QObject::connect(thread_, &QThread::finished, thread_, &QObject::deleteLater);
}

QList<QNetworkProxy> SystemProxies::queryProxy(const QNetworkProxyQuery& query) {
    {
        QMutexLocker lock(&found_->mutex);
        const auto found = found_->lists.constFind(query.url());
        if (found != found_->lists.constEnd()) return *found;
    }
    return systemProxyForQuery(query);
}

void SystemProxies::lookUp(const QUrl& url, QObject* context, std::function<void()> done) {
    QMetaObject::invokeMethod(lookups_, [found = found_, url, context, done = std::move(done)] {
        QList<QNetworkProxy> list = systemProxyForQuery(QNetworkProxyQuery(url));
        QMutexLocker lock(&found->mutex);
        found->lists.insert(url, std::move(list));
        if (!found->closed) QMetaObject::invokeMethod(context, done, Qt::QueuedConnection);
    });
}

QNetworkProxy SystemProxies::proxyFor(const QUrl& url) const {
    QMutexLocker lock(&found_->mutex);
    // DefaultProxy entries are skipped, and the first other entry, NoProxy included, is the
    // answer; an address never looked up has an empty list and so gives NoProxy.
    for (const QNetworkProxy& proxy : found_->lists.value(url))
        if (proxy.type() != QNetworkProxy::DefaultProxy) return proxy;
    return QNetworkProxy::NoProxy;
}

QString proxyText(const QNetworkProxy& proxy) {
    return proxy.hostName() + QLatin1Char(':') + QString::number(proxy.port());
}

}  // namespace kestrune
