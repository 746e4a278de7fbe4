/*
 * Gives the icon for a file name without reading the file. A name with no extension, or with a
 * Windows program extension, gets the one built-in program icon. Any other name is typed by its
 * extension through the MIME database and gets the theme's icon, or else the generic file icon.
 * Icons are kept in a static hash by MIME type name, emptied by a Qt post routine.
 */
#include "ui/widgets/IconLookup.h"

#include <QCoreApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QHash>
#include <QMimeDatabase>

#include "ui/widgets/OwnPictures.h"

namespace kestrune {

namespace {

// The icon theme is searched on disk, file by file: each kind of file is
// looked up once, and the program icon drawn once. Emptied while the
// application can still free pictures.
QHash<QString, QIcon>& iconsByKind() {
    static QHash<QString, QIcon> icons;
    // The lambda runs only on first use, so the post routine is added once.
    static const bool cleared = [] {
        qAddPostRoutine([] { icons.clear(); });
        return true;
    }();
    Q_UNUSED(cleared);
    return icons;
}

const QString kProgramKind = QStringLiteral("program");

bool namesAProgram(const QString& fileName) {
    static const QStringList kProgramSuffixes = {QStringLiteral("exe"), QStringLiteral("com"),
                                                 QStringLiteral("bat"), QStringLiteral("cmd")};
    const QString suffix = QFileInfo(fileName).suffix();
    // "make", which has no suffix, counts as a program, and so does "SETUP.EXE", because case is
    // ignored.
    return suffix.isEmpty() || kProgramSuffixes.contains(suffix, Qt::CaseInsensitive);
}

QIcon themeIcon(const QMimeType& type) {
    QIcon icon = QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    // With no theme icon at all, the platform's generic file icon is cached instead.
    if (icon.isNull()) icon = QFileIconProvider().icon(QAbstractFileIconProvider::File);
    return icon;
}

}  // namespace

QIcon programIcon() {
    QHash<QString, QIcon>& icons = iconsByKind();
    auto found = icons.constFind(kProgramKind);
    if (found != icons.constEnd()) return *found;
    return icons.insert(kProgramKind, ownIcon(QStringLiteral("program.png"))).value();
}

QIcon iconForFileType(const QString& path) {
    const QString name = QFileInfo(path).fileName();
    if (name.isEmpty()) return {};
    if (namesAProgram(name)) return programIcon();
    // MatchExtension judges by the name alone and never opens the file.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(name, QMimeDatabase::MatchExtension);
    QHash<QString, QIcon>& icons = iconsByKind();
    auto found = icons.constFind(type.name());
    if (found != icons.constEnd()) return *found;
    return icons.insert(type.name(), themeIcon(type)).value();
}

}  // namespace kestrune
