#include "platform/qt/OwnPictures.h"

#include <QImageReader>

// Resources of a static library must be registered by name, outside any namespace.
static void initOwnPictures() {
    Q_INIT_RESOURCE(kestrune);
}

namespace kestrune {

QPixmap ownPicture(const QString& name) {
    static const bool registered = [] {
        initOwnPictures();
        return true;
    }();
    Q_UNUSED(registered);
    QImageReader reader(QLatin1String(":/") + name, "png");
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}

QIcon ownIcon(const QString& name) {
    return QIcon(ownPicture(name));
}

}  // namespace kestrune
