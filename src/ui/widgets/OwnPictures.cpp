#include "ui/widgets/OwnPictures.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>

// Resources of a static library must be registered by name, outside any namespace.
static void initOwnPictures() {
    Q_INIT_RESOURCE(kestrune);
}

namespace kestrune {

namespace {

void registerOwnPictures() {
    static const bool registered = [] {
        initOwnPictures();
        return true;
    }();
    Q_UNUSED(registered);
}

// The names of the other sizes of a picture, as ownIcon() describes them.
QStringList otherSizesOf(const QString& name) {
    const QFileInfo picture(QLatin1String(":/") + name);
    const QString folder = name.left(name.lastIndexOf(QLatin1Char('/')) + 1);
    const QString pattern = picture.completeBaseName() + QLatin1String("@*.") + picture.suffix();
    QStringList names;
    for (const QString& file : picture.dir().entryList({pattern}, QDir::Files, QDir::Name))
        names << folder + file;
    return names;
}

}  // namespace

QPixmap ownPicture(const QString& name) {
    registerOwnPictures();
    QImageReader reader(QLatin1String(":/") + name, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QIcon ownIcon(const QString& name) {
    registerOwnPictures();
    QIcon icon(ownPicture(name));
    for (const QString& size : otherSizesOf(name)) icon.addPixmap(ownPicture(size));
    return icon;
}

}  // namespace kestrune
