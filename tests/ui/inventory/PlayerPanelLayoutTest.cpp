#include <gtest/gtest.h>

#include <QMap>
#include <QSet>

#include "ui/inventory/PlayerPanel.h"
#include "ui/widgets/PanelLabels.h"

using namespace kestrune;
using Value = PlayerPanel::Value;

namespace {

struct RowCase {
    Value value;
    const char* caption;
    int captionX;
    int valueX;
    int top;
    int blanks;
    bool winamp;
};

const RowCase kRowCases[] = {
    {Value::Player, "MP3 player on your computer: ", 8, 158, 8, 7, false},
    {Value::TypeDescription, "MP3-FileType description:", 8, 158, 24, 7, false},
    {Value::FileVersion, "File version:", 8, 158, 40, 12, false},
    {Value::LegalCopyright, "Legal copyright:", 322, 410, 40, 12, false},
    {Value::ProductName, "Productname:", 8, 158, 56, 12, false},
    {Value::CompanyName, "Company name", 322, 410, 56, 12, false},
    {Value::LastAccessed, "Last accessed:", 8, 158, 72, 12, false},
    {Value::Skin, "Last used skin:", 8, 158, 100, 12, true},
    {Value::WavFolder, "Folder for writing WAV-files:", 8, 158, 116, 12, true},
    {Value::WmaFolder, "Folder for writing WMA-files:", 8, 158, 132, 12, true},
    {Value::SkinFolder, "Skinfolder:", 8, 158, 148, 12, true},
    {Value::LastOpenedFolder, "Last opened folder:", 8, 158, 164, 12, true},
};

}  // namespace

// Each column at the form's place, or as much further right as its captions
// need in the font at hand: a caption is never drawn smaller than its
// neighbours, nor does it touch its value.
TEST(PlayerPanelLayout, RowsStandWhereTheFormPutsThem) {
    PlayerPanel panel;
    panel.resize(700, 300);
    panel.show();
    QMap<int, QSet<int>> captionPlaces;  // by the form's place
    QMap<int, QSet<int>> valuePlaces;
    const int rightCaption = panel.captionLabel(Value::LegalCopyright)->x();
    for (const RowCase& row : kRowCases) {
        SCOPED_TRACE(row.caption);
        QLabel* caption = panel.captionLabel(row.value);
        QLabel* value = panel.valueLabel(row.value);
        EXPECT_EQ(caption->text(), row.caption);
        EXPECT_EQ(caption->y(), row.top);
        EXPECT_EQ(value->y(), row.top);
        EXPECT_GE(caption->x(), row.captionX);
        EXPECT_GE(value->x(), row.valueX);
        if (row.captionX == 8) {
            EXPECT_EQ(caption->x(), 8);
        }
        captionPlaces[row.captionX] << caption->x();
        valuePlaces[row.valueX] << value->x();
        EXPECT_EQ(caption->font().pixelSize(), 12);
        EXPECT_GE(caption->width(), caption->fontMetrics().horizontalAdvance(caption->text()));
        EXPECT_GE(value->x() - caption->x(),
                  caption->fontMetrics().horizontalAdvance(caption->text().trimmed()) + 3);
        EXPECT_EQ(value->text(), QString(row.blanks, ' '));
        EXPECT_TRUE(isCaptionLabel(caption));
        EXPECT_FALSE(isCaptionLabel(value));
        EXPECT_FALSE(caption->isHidden());
        EXPECT_FALSE(value->isHidden());
        EXPECT_EQ(panel.winampBlock().contains(caption), row.winamp);
        EXPECT_EQ(panel.winampBlock().contains(value), row.winamp);
        // Values never run into the right-hand column or under the icon.
        if (row.captionX == 8 && (row.top == 40 || row.top == 56)) {
            EXPECT_LT(value->geometry().right(), rightCaption);
        }
        if (row.top < 50) {
            EXPECT_LT(value->geometry().right(), panel.image()->x());
        }
    }
    for (const QSet<int>& places : captionPlaces) EXPECT_EQ(places.size(), 1);
    for (const QSet<int>& places : valuePlaces) EXPECT_EQ(places.size(), 1);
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
    clearValueLabels(&panel);
    for (const RowCase& row : kRowCases) {
        EXPECT_TRUE(panel.text(row.value).isEmpty()) << row.caption;
        EXPECT_EQ(panel.captionLabel(row.value)->text(), row.caption);
    }
}
