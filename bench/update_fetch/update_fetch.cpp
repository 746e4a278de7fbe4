// What the update check's download costs on Qt Network against the HTTP/1.0
// client it replaced (OldHttpClient.*, kept here as the anchor), and how
// long its bounds let a bad server hold it.
//
//   bench_update_fetch [--rounds N] [--cache FOLDER]
//       The fetch of a good version file from a server on 127.0.0.1, old
//       and new interleaved (the order turning each round), each a whole
//       check as the program makes it: the transfer, the check that the
//       body is a version file, version.ini and Head.txt replaced. Twice:
//       as the window checks, again and again with the client it keeps, and
//       as the report checks, once with a client of its own. Prints the
//       medians and the ratios new/old (goal: at most 1.2). The files go to
//       FOLDER (default: a new folder in the system's temp folder).
//   bench_update_fetch --programs OLD NEW [--rounds N]
//       The same as a script meets it: `PROGRAM --report --check-updates`
//       of two builds (one from before the change, this one), interleaved,
//       on an empty suite folder of their own; the whole run of each.
//   bench_update_fetch --bounds
//       The real bounds, once each: a server that takes the connection and
//       never answers (ended after 30 s without a byte), and one that sends
//       a byte every 5 s (ended after 60 s in all). About 90 seconds.
//
// The servers run on a thread of their own, so they cost the clients'
// thread nothing.

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "OldHttpClient.h"
#include "core/update/VersionFileFetch.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/Registry.h"

using namespace kestrune;

namespace {

const QByteArray kVersionFile =
    "[Versions]\r\nORBISK=1.6\r\nMirondel=2.0\r\nTALVANO=1.3\r\nSleevit=1.0\r\n"
    "Kestrune=1.1\r\nLUMERIC=3.0\r\nVendrix=0.9\r\nQuenta=2.0\r\n";

enum class Behaviour { Serve, NeverAnswer, Trickle };

// An HTTP server on 127.0.0.1 on a thread of its own.
class Server : public QObject {
  public:
    explicit Server(Behaviour behaviour) : behaviour_(behaviour) {
        thread_.start();
        moveToThread(&thread_);
        QMetaObject::invokeMethod(
            this, [this] { listen(); }, Qt::BlockingQueuedConnection);
    }
    ~Server() override {
        QMetaObject::invokeMethod(
            this, [this] { server_.reset(); }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    QString url() const {
        return QStringLiteral("http://127.0.0.1:%1/homepages/o/r/b/orbisk/version.ini").arg(port_);
    }

  private:
    void listen() {
        server_ = std::make_unique<QTcpServer>();
        server_->listen(QHostAddress::LocalHost, 0);
        port_ = server_->serverPort();
        QObject::connect(server_.get(), &QTcpServer::newConnection, server_.get(), [this] {
            while (QTcpSocket* socket = server_->nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
                QObject::connect(socket, &QTcpSocket::readyRead, socket,
                                 [this, socket] { answer(socket); });
            }
        });
    }
    void answer(QTcpSocket* socket) {
        const QByteArray request = socket->property("request").toByteArray() + socket->readAll();
        socket->setProperty("request", request);
        if (!request.contains("\r\n\r\n") || socket->property("answered").toBool()) return;
        socket->setProperty("answered", true);
        if (behaviour_ == Behaviour::NeverAnswer) return;
        socket->write("HTTP/1.0 200 OK\r\nServer: bench\r\nContent-Length: " +
                      QByteArray::number(kVersionFile.size()) + "\r\n\r\n");
        if (behaviour_ == Behaviour::Serve) {
            socket->write(kVersionFile);
            socket->disconnectFromHost();
            return;
        }
        auto* trickle = new QTimer(socket);
        QObject::connect(trickle, &QTimer::timeout, socket,
                         [socket, sent = qsizetype(0)]() mutable {
                             socket->write(kVersionFile.mid(sent++, 1));
                         });
        trickle->start(5000);
    }

    Behaviour behaviour_;
    QThread thread_;
    std::unique_ptr<QTcpServer> server_;
    quint16 port_ = 0;
};

// The old check's fetch, as it was: body and header into files beside the
// kept ones, checked, then renamed over them.
void oldFetch(anchor::OldHttpClient& client, const platform::Paths& paths, const QString& url) {
    const QString version = versionFilePath(paths), header = headerFilePath(paths);
    client.setInputFileMode(true);
    client.setHeaderFile(header + ".download");
    client.setOutputFileMode(true);
    client.setReportLevel(0);
    client.setBodyLimit(1024 * 1024);
    client.setBodyFile(version + ".download");
    client.get(url);
    if (!anchor::OldHttpClient::isSuccess(client.statusCode()) ||
        !platform::IniFile((version + ".download").toStdString()).hasKeys("Versions"))
        std::abort();
    std::string error;
    if (!platform::renameReplacing((header + ".download").toStdString(), header.toStdString(),
                                   error) ||
        !platform::renameReplacing((version + ".download").toStdString(), version.toStdString(),
                                   error))
        std::abort();
}

std::optional<UpdateFailure> newFetch(VersionFileFetch& fetch, const QString& url) {
    QEventLoop loop;
    QObject::connect(&fetch, &VersionFileFetch::finished, &loop, &QEventLoop::quit);
    fetch.start({QUrl(url), {}, {}});
    loop.exec();
    return fetch.failure();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Medians {
    double oldMs;
    double newMs;
};

// `oldCheck` and `newCheck` each make one check; interleaved, the order
// turning each round, after one of each unmeasured (the first network use
// loads what each needs once per process).
Medians interleaved(int rounds, const std::function<void()>& oldCheck,
                    const std::function<void()>& newCheck) {
    std::vector<double> oldMs, newMs;
    const auto time = [](const std::function<void()>& check, std::vector<double>& into) {
        QElapsedTimer timer;
        timer.start();
        check();
        into.push_back(timer.nsecsElapsed() / 1e6);
    };
    oldCheck();
    newCheck();
    for (int round = 0; round < rounds; ++round) {
        if (round % 2) {
            time(oldCheck, oldMs);
            time(newCheck, newMs);
        } else {
            time(newCheck, newMs);
            time(oldCheck, oldMs);
        }
    }
    return {median(oldMs), median(newMs)};
}

void print(const char* how, const Medians& medians) {
    std::printf("  %s\n", how);
    std::printf("    old HTTP/1.0 client  median %.3f ms\n", medians.oldMs);
    std::printf("    Qt Network           median %.3f ms\n", medians.newMs);
    std::printf("    ratio new/old        %.2f (goal: at most 1.2)\n",
                medians.newMs / medians.oldMs);
}

int measureFetches(int rounds, const QString& cacheFolder) {
    platform::Paths paths;
    paths.versionFileFolder = QDir(cacheFolder).absolutePath().toStdString() + "/";
    paths.headerFileFolder = paths.versionFileFolder;
    Server server(Behaviour::Serve);
    const QString url = server.url();
    const auto fetchNew = [&url](VersionFileFetch& fetch) {
        if (const auto failure = newFetch(fetch, url)) {
            std::fprintf(stderr, "the new fetch failed: %s\n", qPrintable(failure->message));
            std::exit(1);
        }
    };
    std::printf("fetch of a good version file on 127.0.0.1, %d rounds interleaved, files in %s\n",
                rounds, qPrintable(cacheFolder));

    anchor::OldHttpClient keptClient;
    VersionFileFetch keptFetch(paths);
    print("as the window checks: one client, kept from check to check",
          interleaved(
              rounds, [&] { oldFetch(keptClient, paths, url); }, [&] { fetchNew(keptFetch); }));
    print("as the report checks: a client of its own for the check",
          interleaved(
              rounds,
              [&] {
                  anchor::OldHttpClient client;
                  oldFetch(client, paths, url);
              },
              [&] {
                  VersionFileFetch fetch(paths);
                  fetchNew(fetch);
              }));

    QFile saved(versionFilePath(paths));
    if (!saved.open(QIODevice::ReadOnly) || saved.readAll() != kVersionFile) {
        std::fprintf(stderr, "the version file was not saved whole\n");
        return 1;
    }
    return 0;
}

// The whole report with its update check, as two builds of the program run
// it, on a store of their own whose suite folder is empty.
int measurePrograms(int rounds, const QString& oldProgram, const QString& newProgram) {
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
        environment.insert(name, home.filePath(name));
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "KESTRUNE_UPDATE_URL"})
        environment.remove(name);
    QDir(home.path()).mkpath("suite");
    platform::RegistryStore store(home.filePath("XDG_CONFIG_HOME/kestrune").toStdString());
    store.createKey(platform::RootKey::LocalMachine, "Software\\Nalvor");
    store.setValue(platform::RootKey::LocalMachine, "Software\\Nalvor", "Location",
                   {platform::ValueType::String, home.filePath("suite/").toStdString(), {}, 0, 0});
    Server server(Behaviour::Serve);
    environment.insert("KESTRUNE_UPDATE_HOST", QUrl(server.url()).authority());
    const auto run = [&](const QString& program) {
        return [&, program] {
            QProcess report;
            report.setProcessEnvironment(environment);
            report.start(program, {"--report", "--check-updates"});
            // Exit status 1: the suite's programs are not found.
            if (!report.waitForFinished(30000) || report.exitCode() != 1) {
                std::fprintf(stderr, "%s failed: %s\n", qPrintable(program),
                             report.readAllStandardError().constData());
                std::exit(1);
            }
        };
    };
    std::printf("kestrune --report --check-updates, %d runs of each interleaved\n", rounds);
    print("the whole run of the program", interleaved(rounds, run(oldProgram), run(newProgram)));
    return 0;
}

int measureBounds() {
    platform::Paths paths;
    QTemporaryDir cache;
    paths.versionFileFolder = QDir(cache.path()).absolutePath().toStdString() + "/";
    paths.headerFileFolder = paths.versionFileFolder;
    for (const auto& [behaviour, what] :
         {std::pair{Behaviour::NeverAnswer, "takes the connection and never answers"},
          std::pair{Behaviour::Trickle, "sends one byte every 5 seconds"}}) {
        Server server(behaviour);
        VersionFileFetch fetch(paths);
        QElapsedTimer timer;
        timer.start();
        const auto failure = newFetch(fetch, server.url());
        std::printf("a server that %s: ended after %.1f s, %s: %s\n", what,
                    timer.elapsed() / 1000.0,
                    failure ? qPrintable(failureKindName(failure->kind)) : "no failure",
                    failure ? qPrintable(failure->message) : "");
    }
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    QCoreApplication application(argc, argv);
    QStringList arguments = application.arguments().mid(1);
    if (arguments.contains(QStringLiteral("--bounds"))) return measureBounds();
    int rounds = 101;
    QString cache;
    QStringList programs;
    for (qsizetype i = 0; i + 1 < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--rounds")) rounds = arguments[i + 1].toInt();
        if (arguments[i] == QLatin1String("--cache")) cache = arguments[i + 1];
        if (arguments[i] == QLatin1String("--programs")) programs = arguments.mid(i + 1, 2);
    }
    if (programs.size() == 2) return measurePrograms(rounds, programs[0], programs[1]);
    QTemporaryDir temporary;
    return measureFetches(rounds, cache.isEmpty() ? temporary.path() : cache);
}
