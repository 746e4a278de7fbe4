#include <gtest/gtest.h>

#include <QIcon>
#include <QPixmapCache>

#include "ui/widgets/OwnPictures.h"

using namespace kestrune;

namespace {

// A start reads only the pictures it shows, in the sizes it shows them: an
// icon knows its sizes without reading them, a size is read when first
// drawn, and once for every copy of the icon.
TEST(OwnPictures, ASizeIsReadOnlyWhenFirstDrawn) {
    QPixmapCache::clear();
    const int before = ownPicturesRead();
    const QIcon icon = ownIcon(QStringLiteral("glyphs/close.png"));
    EXPECT_EQ(icon.availableSizes(), QList<QSize>({{16, 16}, {24, 24}, {32, 32}}));
    EXPECT_EQ(ownPicturesRead(), before);

    EXPECT_EQ(icon.pixmap(16, 16).size(), QSize(16, 16));
    EXPECT_EQ(ownPicturesRead(), before + 1);
    EXPECT_EQ(ownIcon(QStringLiteral("glyphs/close.png")).pixmap(16, 16).size(), QSize(16, 16));
    EXPECT_EQ(ownPicturesRead(), before + 1);
    // A size between two is made from the next larger one.
    EXPECT_EQ(icon.pixmap(20, 20).size(), QSize(20, 20));
    EXPECT_EQ(icon.pixmap(64, 64).size(), QSize(32, 32));
    EXPECT_EQ(ownPicturesRead(), before + 3);
}

}  // namespace
