/*
 * Runs an update check through an engine made by a network module loaded on first use. When the
 * module cannot be loaded, it stands in for the engine and ends each check as a failure. Each
 * fetch object forwards start, cancel and the results to its engine, or else answers from its own
 * state. fetchVersionFileNow wraps one fetch in a local event loop for callers that must wait for
 * the result.
 */
#include "core/update/VersionFileFetch.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QLibrary>
#include <QStringList>
#include <QTimer>

#include "platform/IniFile.h"

namespace kestrune {

namespace {

// Where the module lies: beside the program (a build folder, Windows), or
// in the installed program's library folder.
QStringList moduleFolders() {
    const QString programFolder = QCoreApplication::applicationDirPath();
    return {programFolder,
            programFolder + QStringLiteral("/") + QStringLiteral(KESTRUNE_MODULE_DIR_FROM_BIN)};
}

struct ModuleEntry {
    MakeVersionFetchEngine make = nullptr;
    QString problem;  // why there is none
};

// Loaded once, and kept for the rest of the run.
const ModuleEntry& moduleEntry() {
    // A function-local static, so the search runs once, on first use, and a failure is not retried
    // later in the run.
    static const ModuleEntry entry = [] {
        ModuleEntry found;
        QStringList tried;
        for (const QString& folder : moduleFolders()) {
            auto* library = new QLibrary(folder + QStringLiteral("/kestrune-network"));
            if (library->load()) {
                found.make = reinterpret_cast<MakeVersionFetchEngine>(
                    library->resolve(kVersionFetchEngineEntry));
                // The library that supplied the entry is returned without being deleted, since
                // engines made from it run its code.
                if (found.make) return found;
            }
            tried << library->errorString();
            delete library;
        }
        found.problem = tried.join(QStringLiteral("; "));
        return found;
    }();
    return entry;
}

}  // namespace

VersionFileFetch::VersionFileFetch(platform::Paths paths, QObject* parent) : QObject(parent) {
    const ModuleEntry& entry = moduleEntry();
    if (entry.make) {
        // This object is the engine's listener, and the engine made here is owned by this object.
        engine_.reset(entry.make(paths, *this));
        return;
    }
    // Set at construction, so failure() already reports the missing module before any start.
    missing_ = UpdateFailure{
        UpdateFailureKind::LocalFile,
        QStringLiteral("The update check cannot run: its network part, kestrune-network, could "
                       "not be loaded (%1). Install Kestrune again.")
            .arg(entry.problem),
        QString::fromLatin1(failureLabels::kNotInstalled)};
}

VersionFileFetch::~VersionFileFetch() = default;

void VersionFileFetch::start(const UpdateAddress& address) {
    if (engine_) return engine_->start(address);
    // As a check that fails: it ends in an event of its own.
    running_ = true;
    // The check ends in a later event, as a real one would, so finished never arrives inside
    // start. A cancel before the timer fires clears running_, and the timer then does nothing, so
    // finished is emitted only once.
    QTimer::singleShot(0, this, [this] {
        if (!running_) return;
        running_ = false;
        emit finished();
    });
}

void VersionFileFetch::cancel() {
    if (engine_) return engine_->cancel();
    if (!running_) return;
    running_ = false;
    // finished is emitted before cancel returns, matching the engine's promise for cancel.
    emit finished();
}

bool VersionFileFetch::running() const {
    return engine_ ? engine_->running() : running_;
}

bool VersionFileFetch::cancelled() const {
    return engine_ && engine_->cancelled();
}

const std::optional<UpdateFailure>& VersionFileFetch::failure() const {
    return engine_ ? engine_->failure() : missing_;
}

int VersionFileFetch::statusCode() const {
    return engine_ ? engine_->statusCode() : 0;
}

const QByteArray& VersionFileFetch::body() const {
    return engine_ ? engine_->body() : noBody_;
}

bool VersionFileFetch::holdsVersions(const QByteArray& body) {
    // True when the body parses as an ini text whose section Versions holds keys.
    return platform::IniFile::fromBytes(body.toStdString()).hasKeys("Versions");
}

std::optional<UpdateFailure> fetchVersionFileNow(const platform::Paths& paths,
                                                 const UpdateAddress& address, QByteArray& body) {
    VersionFileFetch fetch(paths);
    QEventLoop loop;
    // Connected before start so that finished reaches the loop. The loop then blocks until
    // finished arrives, and the body is copied out before the fetch is destroyed.
    QObject::connect(&fetch, &VersionFileFetch::finished, &loop, &QEventLoop::quit);
    fetch.start(address);
    loop.exec();
    body = fetch.body();
    return fetch.failure();
}

}  // namespace kestrune
