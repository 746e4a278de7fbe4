#include "platform/qt/IconLookup.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QMimeDatabase>

// Resources of a static library must be registered by name, outside any namespace.
static void initIconResources() {
    Q_INIT_RESOURCE(kestrune);
}

namespace kestrune {

namespace {

bool namesAProgram(const QString& fileName) {
    static const QStringList kProgramSuffixes = {QStringLiteral("exe"), QStringLiteral("com"),
                                                 QStringLiteral("bat"), QStringLiteral("cmd")};
    const QString suffix = QFileInfo(fileName).suffix();
    return suffix.isEmpty() || kProgramSuffixes.contains(suffix, Qt::CaseInsensitive);
}

}  // namespace

QIcon programIcon() {
    static const bool registered = [] {
        initIconResources();
        return true;
    }();
    Q_UNUSED(registered);
    return QIcon(QStringLiteral(":/program.png"));
}

QIcon iconForFileType(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    if (name.isEmpty()) return {};
    if (namesAProgram(name)) return programIcon();
    const QMimeType type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    if (icon.isNull()) icon = QFileIconProvider().icon(QAbstractFileIconProvider::File);
    return icon;
}

}  // namespace kestrune
