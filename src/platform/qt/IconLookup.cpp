#include "platform/qt/IconLookup.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>

namespace kestrune {

QIcon iconForFileType(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    if (name.isEmpty()) return {};
    const QMimeType type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    if (icon.isNull()) icon = QFileIconProvider().icon(QAbstractFileIconProvider::File);
    return icon;
}

}  // namespace kestrune
