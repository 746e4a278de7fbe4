#include <gtest/gtest.h>

#include <QMap>
#include <QSet>

#include "ui/inventory/PlayerPanel.h"
#include "ui/widgets/PanelLabels.h"

using namespace kestrune;
using Value = PlayerPanel::Value;

namespace {

QList<Value> allValues() {
    QList<Value> values;
    for (std::size_t i = 0; i < PlayerPanel::kValueCount; ++i) values << static_cast<Value>(i);
    return values;
}

}  // namespace

// The form's two columns: captions at 8 and 322, values at 158 and 410, or
// as much further right as the captions need in the font at hand; a caption
// is never drawn smaller than its neighbours, nor does it touch its value.
// Rows of a column stand 16 pixels apart from the top, the Winamp rows below
// the separator.
TEST(PlayerPanelLayout, RowsStandWhereTheFormPutsThem) {
    PlayerPanel panel;
    panel.resize(700, 300);
    panel.show();
    QMap<int, QList<int>> tops;        // caption x -> the rows' tops, in value order
    QMap<int, QSet<int>> valuePlaces;  // caption x -> value x
    for (Value row : allValues()) {
        tops[panel.captionLabel(row)->x()] << panel.captionLabel(row)->y();
        valuePlaces[panel.captionLabel(row)->x()] << panel.valueLabel(row)->x();
    }
    ASSERT_EQ(tops.size(), 2);
    ASSERT_EQ(tops.firstKey(), 8);
    const int rightCaption = tops.lastKey();
    EXPECT_GE(rightCaption, 322);
    for (const QSet<int>& places : valuePlaces) ASSERT_EQ(places.size(), 1);
    EXPECT_GE(*valuePlaces[8].begin(), 158);
    EXPECT_GE(*valuePlaces[rightCaption].begin(), 410);
    const QList<int>& left = tops[8];
    EXPECT_EQ(left.front(), 8);
    const int separator = panel.separator()->y();
    for (qsizetype i = 1; i < left.size(); ++i) {
        const bool across = left[i - 1] < separator && left[i] > separator;
        EXPECT_EQ(left[i] - left[i - 1], across ? 28 : 16) << left[i];
    }
    // The right column has no row of its own: it stands beside the left one.
    for (int top : tops[rightCaption]) EXPECT_TRUE(left.contains(top)) << top;

    for (Value row : allValues()) {
        QLabel* caption = panel.captionLabel(row);
        QLabel* value = panel.valueLabel(row);
        SCOPED_TRACE(caption->text().toStdString());
        EXPECT_EQ(value->y(), caption->y());
        EXPECT_EQ(caption->font().pixelSize(), 12);
        EXPECT_GE(caption->width(), caption->fontMetrics().horizontalAdvance(caption->text()));
        EXPECT_GE(value->x() - caption->x(),
                  caption->fontMetrics().horizontalAdvance(caption->text().trimmed()) + 3);
        EXPECT_FALSE(value->text().isEmpty());  // the form's blanks
        EXPECT_TRUE(value->text().trimmed().isEmpty());
        EXPECT_TRUE(isCaptionLabel(caption));
        EXPECT_FALSE(isCaptionLabel(value));
        EXPECT_FALSE(caption->isHidden());
        EXPECT_FALSE(value->isHidden());
        EXPECT_EQ(panel.winampBlock().contains(caption), caption->y() > separator);
        EXPECT_EQ(panel.winampBlock().contains(value), caption->y() > separator);
        // Values never run into the right-hand column or under the icon.
        if (caption->x() == 8 && tops[rightCaption].contains(caption->y())) {
            EXPECT_LT(value->geometry().right(), rightCaption);
        }
        if (caption->y() < panel.image()->geometry().bottom()) {
            EXPECT_LT(value->geometry().right(), panel.image()->x());
        }
    }
}

TEST(PlayerPanelLayout, WinampBlockIsTheSeparatorAndTheTenLowerLabels) {
    PlayerPanel panel;
    panel.resize(600, 300);
    panel.show();
    const QList<QWidget*> block = panel.winampBlock();
    EXPECT_EQ(block.size(), 11);
    EXPECT_TRUE(block.contains(panel.separator()));
    EXPECT_EQ(panel.separator()->geometry(), QRect(0, 88, 600, 7));
    EXPECT_TRUE(panel.winampBlockVisible());

    panel.setWinampBlockVisible(false);
    for (QWidget* widget : block) EXPECT_TRUE(widget->isHidden());
    EXPECT_FALSE(panel.winampBlockVisible());
    EXPECT_FALSE(panel.captionLabel(Value::LastAccessed)->isHidden());
    EXPECT_FALSE(panel.valueLabel(Value::LastAccessed)->isHidden());
}

TEST(PlayerPanelLayout, IconKeepsToTheTopRightCorner) {
    PlayerPanel panel;
    panel.resize(600, 300);
    panel.show();
    EXPECT_EQ(panel.image()->geometry(), QRect(600 - 41 - 8, 8, 41, 41));
    panel.resize(800, 300);
    EXPECT_EQ(panel.image()->geometry(), QRect(800 - 41 - 8, 8, 41, 41));
    EXPECT_EQ(panel.separator()->width(), 800);
}

TEST(PlayerPanelLayout, ClearingEmptiesValuesOnly) {
    PlayerPanel panel;
    QStringList captions;
    for (Value row : allValues()) captions << panel.captionLabel(row)->text();
    clearValueLabels(&panel);
    for (Value row : allValues()) {
        const QString caption = captions[static_cast<qsizetype>(row)];
        EXPECT_FALSE(caption.isEmpty());
        EXPECT_TRUE(panel.text(row).isEmpty()) << caption.toStdString();
        EXPECT_EQ(panel.captionLabel(row)->text(), caption);
    }
}
