#pragma once

// One update check's fetch on an isolated platform, run to its end.

#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include "core/update/VersionFileFetch.h"
#include "core/update/VersionFileFetchTestAccess.h"
#include "support/TempTree.h"
#include "support/TestHttpServer.h"

namespace kestrune::test {

inline UpdateAddress addressOf(const QString& url) {
    return {QUrl(url), {}, {}};
}

class FetchTest : public ::testing::Test {
  protected:
    FetchTest() : fetch(env.services().paths()) {
        // Short bounds: no test waits for the real ones (bench/update_fetch).
        testAccess(fetch).setBounds(
            {std::chrono::milliseconds(2000), std::chrono::milliseconds(8000), 64 * 1024, 5});
    }

    // Runs a check of the address and waits for its end.
    void check(const QString& url) { check(fetch, addressOf(url)); }
    static void check(VersionFileFetch& fetch, const UpdateAddress& address) {
        QEventLoop loop;
        QObject::connect(&fetch, &VersionFileFetch::finished, &loop, &QEventLoop::quit);
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, &loop, [&] {
            ADD_FAILURE() << "the check did not end";
            fetch.cancel();
        });
        guard.start(30000);
        fetch.start(address);
        loop.exec();
    }

    QString versionFile() { return versionFilePath(env.services().paths()); }
    QString headerFile() { return headerFilePath(env.services().paths()); }
    // The files of an earlier check.
    void keepFiles(const QByteArray& version, const QByteArray& header) {
        for (const auto& [path, content] :
             {std::pair{versionFile(), version}, std::pair{headerFile(), header}}) {
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
    }
    // Everything in the folders of the two files: no temporary file is left.
    QStringList keptFiles() {
        QStringList names;
        for (const QString& file : {versionFile(), headerFile()})
            for (const QString& name : QFileInfo(file).dir().entryList(QDir::Files | QDir::Hidden))
                if (!names.contains(name)) names << name;
        names.sort();
        return names;
    }
    QString failureKind() const {
        return fetch.failure() ? failureKindName(fetch.failure()->kind) : QString();
    }
    QString failureMessage() const {
        return fetch.failure() ? fetch.failure()->message : QString();
    }

    TestServices env;
    VersionFileFetch fetch;
};

}  // namespace kestrune::test
