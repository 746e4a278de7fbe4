/*
 * Fetches the version file into a ".download" sibling and renames it over the kept file in one
 * step, only when the check was not cancelled, the status is a success and the body file exists.
 * prepareVersionFileClient sets the client up first; fetchVersionFile then points its body at the
 * sibling and downloads.
 */
#include "update/VersionFileFetch.h"

#include <QFile>

#include "core/UpdateCheck.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"
#include "platform/qt/HttpClient.h"
#include "platform/qt/Text.h"

namespace kestrune {

namespace {

constexpr const char* kDownloadSuffix = ".download";

// One step, so the version file is always either the old or the new one.
void replaceFile(const std::string& from, const std::string& to) {
    std::string error;
    if (!platform::renameReplacing(from, to, error))
        throw platform::Error("Cannot replace " + to + ": " + error);
}

}  // namespace

QString versionFilePath(const platform::Paths& paths) {
    return toQt(paths.versionFileFolder + kVersionFileName);
}

QString versionDownloadPath(const platform::Paths& paths) {
    return versionFilePath(paths) + kDownloadSuffix;
}

void prepareVersionFileClient(HttpClient& client, const platform::Paths& paths) {
    client.setInputFileMode(true);
    client.setHeaderFile(toQt(paths.headerFileFolder + kHeaderFileName));
    client.setOutputFileMode(true);
    client.setReportLevel(0);
    client.setBodyLimit(kVersionFileLimit);
}

void fetchVersionFile(HttpClient& client, const platform::Paths& paths,
                      const std::function<bool()>& cancelled) {
    for (const std::string* folder : {&paths.versionFileFolder, &paths.headerFileFolder})
        if (!folder->empty()) platform::makeFolders(*folder);
    const QString download = versionDownloadPath(paths);
    client.setBodyFile(download);
    try {
        client.get(versionFileUrl());
        // A non-success status such as 404, or a cancel, leaves the old version file untouched.
        if (!cancelled() && HttpClient::isSuccess(client.statusCode()) && QFile::exists(download))
            replaceFile(download.toStdString(), versionFilePath(paths).toStdString());
    } catch (...) {
        // The partial body goes first; a cancelled check then swallows the error instead of
        // rethrowing it.
        QFile::remove(download);
        if (!cancelled()) throw;
    }
    // Also runs after a replace, when the rename has already moved the body away.
    QFile::remove(download);
}

}  // namespace kestrune
