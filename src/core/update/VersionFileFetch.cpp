#include "core/update/VersionFileFetch.h"

#include <QDir>
#include <QFile>

#include "core/net/HttpClient.h"
#include "core/services/Text.h"
#include "core/update/UpdateCheck.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"

namespace kestrune {

namespace {

constexpr const char* kDownloadSuffix = ".download";

// One step, so each file is always either the old or the new one. The
// rename's error names the file it could not write.
void replaceFile(const QString& from, const QString& to) {
    std::string error;
    if (!platform::renameReplacing(from.toStdString(), to.toStdString(), error))
        throw platform::Error("Cannot write " + error);
}

void makeFolder(const std::string& folder) {
    if (!folder.empty() && !platform::makeFolders(folder))
        throw platform::Error("Cannot create the folder " + folder +
                              " for the version file and Head.txt");
}

// An empty folder is the current one, named in full so that a message about
// the file says where it is.
QString keptFilePath(const std::string& folder, const char* name) {
    if (folder.empty()) return QDir::toNativeSeparators(QDir::current().absoluteFilePath(name));
    return toQt(folder + name);
}

void removeDownloads(const platform::Paths& paths) {
    QFile::remove(versionDownloadPath(paths));
    QFile::remove(headerDownloadPath(paths));
}

}  // namespace

QString versionFilePath(const platform::Paths& paths) {
    return keptFilePath(paths.versionFileFolder, kVersionFileName);
}

QString versionDownloadPath(const platform::Paths& paths) {
    return versionFilePath(paths) + kDownloadSuffix;
}

QString headerFilePath(const platform::Paths& paths) {
    return keptFilePath(paths.headerFileFolder, kHeaderFileName);
}

QString headerDownloadPath(const platform::Paths& paths) {
    return headerFilePath(paths) + kDownloadSuffix;
}

void prepareVersionFileClient(HttpClient& client, const platform::Paths& paths) {
    client.setInputFileMode(true);
    client.setHeaderFile(headerDownloadPath(paths));
    client.setOutputFileMode(true);
    client.setReportLevel(0);
    client.setBodyLimit(kVersionFileLimit);
}

void checkVersionFileBody(const platform::Paths& paths) {
    if (!platform::IniFile(versionDownloadPath(paths).toStdString()).hasKeys("Versions"))
        throw platform::Error("The answer from " + versionFileUrl().toStdString() +
                              " is no version file: it holds no section [Versions] with a "
                              "version in it. The last version file was kept.");
}

void fetchVersionFile(HttpClient& client, const platform::Paths& paths,
                      const std::function<bool()>& cancelled) {
    makeFolder(paths.versionFileFolder);
    makeFolder(paths.headerFileFolder);
    client.setBodyFile(versionDownloadPath(paths));
    try {
        client.get(versionFileUrl());
        if (!cancelled() && HttpClient::isSuccess(client.statusCode())) {
            checkVersionFileBody(paths);
            replaceFile(headerDownloadPath(paths), headerFilePath(paths));
            replaceFile(versionDownloadPath(paths), versionFilePath(paths));
        }
    } catch (...) {
        removeDownloads(paths);
        if (!cancelled()) throw;
    }
    removeDownloads(paths);
}

}  // namespace kestrune
