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

// Where the version file is kept, and where its body is received before it
// replaces it.
QString versionFilePath(const platform::Paths& paths);
QString versionDownloadPath(const platform::Paths& paths);

// The client as the update check uses it: body and header saved to files
// (the header as Head.txt), no status reports, a bounded body.
void prepareVersionFileClient(HttpClient& client, const platform::Paths& paths);

// Downloads the version file. The body lands beside it first and replaces it
// only after a whole success answer, so a failed fetch keeps the last good
// one. Errors of the transfer are raised, unless `cancelled` says the user
// has given up meanwhile; then nothing is replaced.
void fetchVersionFile(HttpClient& client, const platform::Paths& paths,
                      const std::function<bool()>& cancelled);

}  // namespace kestrune
