#include "core/update/UpdateFiles.h"

#include <QDir>

#include "core/services/Text.h"

namespace kestrune {

namespace {

// An empty folder is the current one, named in full so that a message about
// the file says where it is.
QString keptFilePath(const std::string& folder, const char* name) {
    if (folder.empty()) return QDir::toNativeSeparators(QDir::current().absoluteFilePath(name));
    return toQt(folder + name);
}

}  // namespace

QString versionFilePath(const platform::Paths& paths) {
    return keptFilePath(paths.versionFileFolder, "version.ini");
}

QString headerFilePath(const platform::Paths& paths) {
    return keptFilePath(paths.headerFileFolder, "Head.txt");
}

}  // namespace kestrune
