#pragma once

#include <QString>
#include <functional>

namespace kestrune {

namespace platform {
struct Paths;
}
class HttpClient;

// The largest body taken for the version file.
inline constexpr qint64 kVersionFileLimit = 1024 * 1024;

// Where the version file and the response header are kept, and where each is
// received before it replaces them.
QString versionFilePath(const platform::Paths& paths);
QString versionDownloadPath(const platform::Paths& paths);
QString headerFilePath(const platform::Paths& paths);
QString headerDownloadPath(const platform::Paths& paths);

// The client as the update check uses it: body and header saved to files
// (the header as Head.txt), no status reports, a bounded body.
void prepareVersionFileClient(HttpClient& client, const platform::Paths& paths);

// Throws platform::Error unless the received body is a version file: a
// section "Versions" with at least one key.
void checkVersionFileBody(const platform::Paths& paths);

// Downloads the version file. Body and header land beside the two files
// first and replace them only after a whole success answer that is a version
// file, so a failed check keeps the last good ones. Errors of the transfer,
// a body that is no version file and files that cannot be written are
// raised, unless `cancelled` says the user has given up meanwhile; then
// nothing is replaced.
void fetchVersionFile(HttpClient& client, const platform::Paths& paths,
                      const std::function<bool()>& cancelled);

}  // namespace kestrune
