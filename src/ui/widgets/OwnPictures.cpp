#include "ui/widgets/OwnPictures.h"

#include <QApplication>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmapCache>
#include <QResource>
#include <QStyle>
#include <QStyleOption>
#include <atomic>
#include <utility>

// Resources of a static library must be registered by name, outside any namespace.
static void initOwnPictures() {
    Q_INIT_RESOURCE(kestrune);
}

namespace kestrune {

namespace {

std::atomic<int> picturesRead{0};

void registerOwnPictures() {
    static const bool registered = [] {
        initOwnPictures();
        return true;
    }();
    Q_UNUSED(registered);
}

QString resourcePath(const QString& name) {
    return QLatin1String(":/") + name;
}

// The other sizes a picture may come in: for a scaled display, as a multiple
// of its own size, or for a small window icon, in pixels.
struct OtherSize {
    const char* suffix;
    qreal scale;  // 0: `pixels` instead
    int pixels;
};
constexpr OtherSize kOtherSizes[] = {
    {"@1.5x", 1.5, 0}, {"@2x", 2.0, 0},  {"@16px", 0, 16},
    {"@24px", 0, 24},  {"@32px", 0, 32}, {"@48px", 0, 48},
};

struct PictureFile {
    QString path;
    QSize size;
};

// One picture in the sizes it has, each read when it is first drawn; copies
// of the icon share what was read through the pixmap cache.
class OwnIconEngine : public QIconEngine {
  public:
    explicit OwnIconEngine(QList<PictureFile> files) : files_(std::move(files)) {}

    QIconEngine* clone() const override { return new OwnIconEngine(files_); }
    QString key() const override { return QStringLiteral("KestruneOwnPicture"); }

    QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
        QList<QSize> sizes;
        for (const PictureFile& file : files_) sizes << file.size;
        return sizes;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        if (files_.isEmpty()) return {};
        QSize actual = bestFor(size).size;
        if (actual.width() > size.width() || actual.height() > size.height())
            actual.scale(size, Qt::KeepAspectRatio);
        return actual;
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        if (files_.isEmpty() || size.isEmpty()) return {};
        QPixmap picture = read(bestFor(size));
        const QSize actual = actualSize(size, mode, state);
        if (!picture.isNull() && picture.size() != actual)
            picture = picture.scaled(actual, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        if (mode == QIcon::Normal || picture.isNull()) return picture;
        // Disabled and hovered looks are the style's, as for any icon.
        QStyleOption option;
        option.palette = QApplication::palette();
        return QApplication::style()->generatedIconPixmap(mode, picture, &option);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
        QPixmap picture = pixmap(rect.size() * ratio, mode, state);
        picture.setDevicePixelRatio(ratio);
        const QSize shown = picture.deviceIndependentSize().toSize();
        painter->drawPixmap(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, shown, rect),
                            picture);
    }

  private:
    // The smallest size that is at least as large, or else the largest.
    const PictureFile& bestFor(const QSize& size) const {
        const auto covers = [&size](const PictureFile& file) {
            return file.size.width() >= size.width() && file.size.height() >= size.height();
        };
        const PictureFile* best = &files_.front();
        for (const PictureFile& file : files_) {
            const bool smaller = file.size.width() < best->size.width();
            if (covers(file) ? !covers(*best) || smaller : !covers(*best) && !smaller) best = &file;
        }
        return *best;
    }

    static QPixmap read(const PictureFile& file) {
        QPixmap picture;
        if (QPixmapCache::find(file.path, &picture)) return picture;
        picture = ownPicture(file.path.mid(2));
        QPixmapCache::insert(file.path, picture);
        return picture;
    }

    QList<PictureFile> files_;
};

}  // namespace

QPixmap ownPicture(const QString& name) {
    registerOwnPictures();
    QImageReader reader(resourcePath(name), "png");
    reader.setAutoDetectImageFormat(false);
    ++picturesRead;
    return QPixmap::fromImage(reader.read());
}

QIcon ownIcon(const QString& name) {
    registerOwnPictures();
    const QString path = resourcePath(name);
    // Only the header, for the picture's own size.
    QImageReader header(path, "png");
    header.setAutoDetectImageFormat(false);
    const QSize own = header.size();
    QList<PictureFile> files{{path, own}};
    const qsizetype dot = path.lastIndexOf(QLatin1Char('.'));
    for (const OtherSize& other : kOtherSizes) {
        const QString otherPath = path.left(dot) + QLatin1String(other.suffix) + path.mid(dot);
        if (!QResource(otherPath).isValid()) continue;
        files << PictureFile{
            otherPath, other.scale > 0 ? own * other.scale : QSize(other.pixels, other.pixels)};
    }
    return QIcon(new OwnIconEngine(files));
}

int ownPicturesRead() {
    return picturesRead;
}

}  // namespace kestrune
