/*
 * Checks the value labels of the version panel and the player panel. They must show any text
 * literally, refuse selection, copy exactly through a context menu, be read by screen readers as
 * caption plus value, and elide text that does not fit, with the whole text in a tooltip.
 * PanelsFixture builds one panel of each kind at a fixed size. The helpers collect the labels in
 * value order and query Qt's accessibility interfaces for what a reader would get.
 */
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include "support/ui/ContextMenu.h"
#include "support/ui/Tooltips.h"
#include "ui/inventory/PlayerPanel.h"
#include "ui/inventory/VersionPanel.h"
#include "ui/widgets/PanelLabels.h"

using namespace kestrune;
using test::contextMenu;
using test::tooltipAfterHover;

namespace {

// Texts a folder name, a version record, winamp.ini or a file type may hold.
const QStringList kHostileTexts = {
    "<i>x",
    "<u>Nalvor</u>",
    "<img src=\"/dev/zero\">",
    "<b>a</b><br><br><br>b",
    "&amp; &lt;b&gt;",
    "  /home/u/<i>suite</i>/ ",
};

// Walks every version value up to LastUsedDb and skips any value for which the panel returns no
// label.
QList<QLabel*> valueLabels(const VersionPanel& panel) {
    QList<QLabel*> labels;
    for (int value = 0; value <= static_cast<int>(VersionPanel::Value::LastUsedDb); ++value)
        if (QLabel* label = panel.valueLabel(static_cast<VersionPanel::Value>(value)))
            labels << label;
    return labels;
}

// Every player value is expected to have a label, so none are skipped here.
QList<QLabel*> valueLabels(const PlayerPanel& panel) {
    QList<QLabel*> labels;
    for (std::size_t value = 0; value < PlayerPanel::kValueCount; ++value)
        labels << panel.valueLabel(static_cast<PlayerPanel::Value>(value));
    return labels;
}

QString accessibleText(QWidget* widget, QAccessible::Text kind) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    // Returns a marker text when the widget has no accessible interface, so the comparison fails
    // with a readable value instead of crashing.
    return face ? face->text(kind) : QStringLiteral("<no interface>");
}

// The text a reader reads through the text interface.
QString readableText(QWidget* widget) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(widget);
    QAccessibleTextInterface* text = face ? face->textInterface() : nullptr;
    if (!text) return QStringLiteral("<no text interface>");
    // The reader's character count must match the label's text property, or the text read below
    // would be cut or padded.
    EXPECT_EQ(text->characterCount(), widget->property("text").toString().size());
    return text->text(0, text->characterCount());
}

// sendEvent delivers the event straight to the widget, so its effect is visible as soon as the
// call returns.
void sendMouse(QWidget* widget, QEvent::Type type, QPoint at, Qt::MouseButtons buttons) {
    QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

class PanelsFixture : public ::testing::Test {
  protected:
    // The version panel is built for Orbisk, and both panels start at 626 by 300.
    PanelsFixture() : programPanel(ProgramId::Orbisk) {
        programPanel.resize(626, 300);
        playerPanel.resize(626, 300);
    }
    QList<QLabel*> allValueLabels() const {
        return valueLabels(programPanel) + valueLabels(playerPanel);
    }

    VersionPanel programPanel;
    PlayerPanel playerPanel;
};

TEST_F(PanelsFixture, HostileTextsAreShownLiterally) {
    for (QLabel* label : allValueLabels()) {
        SCOPED_TRACE(label->accessibleName().toStdString());
        // Plain text format is what keeps tags in these texts from being rendered.
        EXPECT_EQ(label->textFormat(), Qt::PlainText);
        for (const QString& text : kHostileTexts) {
            label->setText(text);
            EXPECT_EQ(label->text(), text);
            // A screen reader must get the same literal text as its value.
            EXPECT_EQ(accessibleText(label, QAccessible::Value), text);
            // Markup would break the line three times.
            EXPECT_LT(label->sizeHint().height(), 3 * label->fontMetrics().lineSpacing())
                << text.toStdString();
        }
    }
}

TEST_F(PanelsFixture, ValuesAreNotSelectableAndCopyExactlyThroughTheContextMenu) {
    programPanel.show();
    QLabel* location = programPanel.valueLabel(VersionPanel::Value::Location);
    const QString folder = "  /home/u/<i>suite</i>/ ";
    location->setText(folder);

    // The label allows no text interaction, so the drag and the Ctrl+A below must leave nothing
    // selected.
    EXPECT_EQ(location->textInteractionFlags(), Qt::NoTextInteraction);
    sendMouse(location, QEvent::MouseButtonPress, QPoint(1, 5), Qt::LeftButton);
    sendMouse(location, QEvent::MouseMove, QPoint(150, 5), Qt::LeftButton);
    sendMouse(location, QEvent::MouseButtonRelease, QPoint(150, 5), Qt::NoButton);
    QKeyEvent selectAll(QEvent::KeyPress, Qt::Key_A, Qt::ControlModifier);
    QApplication::sendEvent(location, &selectAll);
    EXPECT_FALSE(location->hasSelectedText());

    // Primes the clipboard, so a copy that did nothing would be caught.
    QApplication::clipboard()->setText("before");
    // The menu offers only Copy, and copying puts the exact text, with its spaces and tags, on the
    // clipboard.
    EXPECT_EQ(contextMenu(location, "Copy"), QStringList{"Copy"});
    EXPECT_EQ(QApplication::clipboard()->text(), folder);
    // Copy carries no keyboard shortcut on the label.
    for (QAction* action : location->actions()) EXPECT_TRUE(action->shortcut().isEmpty());

    // Every value of both panels offers the same.
    for (QLabel* label : allValueLabels()) {
        // The accessible name in each text makes a failure show which label it came from.
        label->setText(label->accessibleName() + " <b>value</b>");
        contextMenu(label, "Copy");
        EXPECT_EQ(QApplication::clipboard()->text(), label->text());
    }
}

struct SpokenCase {
    VersionPanel::Value value;
    const char* name;
};

TEST_F(PanelsFixture, EveryValueIsReadAsCaptionAndText) {
    const SpokenCase programCases[] = {
        {VersionPanel::Value::Location, "Location:"},
        {VersionPanel::Value::CompanyName, "Company name"},
        {VersionPanel::Value::Description, "Description:"},
        {VersionPanel::Value::FileOs, "File OS:"},
        {VersionPanel::Value::FileVersion, "File version:"},
        {VersionPanel::Value::InternalName, "Internal filename:"},
        {VersionPanel::Value::OriginalFilename, "Original filename:"},
        {VersionPanel::Value::LegalCopyright, "Legal copyright:"},
        {VersionPanel::Value::Attributes, "Attributes:"},
        {VersionPanel::Value::ProductName, "Productname:"},
        {VersionPanel::Value::ProductVersion, "Product version:"},
        {VersionPanel::Value::Created, "Created:"},
        {VersionPanel::Value::LastModified, "Last modified:"},
        {VersionPanel::Value::LastAccessed, "Last accessed:"},
        {VersionPanel::Value::TypeOfRelease, "Type of release:"},
        {VersionPanel::Value::LastUsedDb, "Last used db.:"},
    };
    for (const SpokenCase& c : programCases) {
        QLabel* label = programPanel.valueLabel(c.value);
        ASSERT_NE(label, nullptr) << c.name;
        label->setText(QString("value of ") + c.name);
        // The reader's name is the caption text, colon included where the panel has one.
        EXPECT_EQ(accessibleText(label, QAccessible::Name), c.name);
        EXPECT_EQ(accessibleText(label, QAccessible::Value), QString("value of ") + c.name);
        // Readers that read text find the value there, not in the description.
        EXPECT_EQ(readableText(label), QString("value of ") + c.name);
        EXPECT_EQ(accessibleText(label, QAccessible::Description), "");
    }
    // Player captions are listed in the order of its values, so index i names value i.
    const QStringList playerNames = {"MP3 player on your computer:",
                                     "MP3-FileType description:",
                                     "File version:",
                                     "Legal copyright:",
                                     "Productname:",
                                     "Company name",
                                     "Last accessed:",
                                     "Last used skin:",
                                     "Folder for writing WAV-files:",
                                     "Folder for writing WMA-files:",
                                     "Skinfolder:",
                                     "Last opened folder:"};
    const QList<QLabel*> player = valueLabels(playerPanel);
    ASSERT_EQ(player.size(), playerNames.size());
    for (int i = 0; i < player.size(); ++i) {
        player[i]->setText("/player/" + QString::number(i));
        EXPECT_EQ(accessibleText(player[i], QAccessible::Name), playerNames[i]);
        EXPECT_EQ(accessibleText(player[i], QAccessible::Value), "/player/" + QString::number(i));
        EXPECT_EQ(readableText(player[i]), "/player/" + QString::number(i));
    }
}

struct FitCase {
    const char* name;
    int panelWidth;
    QString text;
    bool fits;
};

// Cases cover the release words on a wide and a narrow tab, a long tag-laden text, and a short
// text.
TEST_F(PanelsFixture, AValueThatDoesNotFitIsElidedWithTheWholeTextInItsTooltip) {
    const QString release = "Pre-Release Private Build Special Build ";
    const QString longHostile = QString("<img src=\"/dev/zero\"> ").repeated(8);
    const FitCase cases[] = {
        {"ReleaseWordsOnAWideTab", 1000, release, true},
        {"ReleaseWordsOnANarrowTab", 480, release, false},
        {"HostileTextInTheTooltip", 626, longHostile, false},
        {"ShortText", 560, "Private Build ", true},
    };
    programPanel.show();
    QLabel* label = programPanel.valueLabel(VersionPanel::Value::TypeOfRelease);
    // The cast assumes the panel's labels are ValueLabel objects, which expose fits and shownText.
    auto* value = static_cast<ValueLabel*>(label);
    for (const FitCase& c : cases) {
        SCOPED_TRACE(c.name);
        // With the 8 pixel margin the label ends at x = panelWidth - 9, so a 480 tab gives a right
        // edge of 471.
        programPanel.resize(c.panelWidth, 300);
        label->setText(c.text);
        // Runs to the tab's edge, and no further.
        EXPECT_EQ(label->geometry().right(), c.panelWidth - 8 - 1);
        // fits says whether the whole text fits the label's width; when it does not, the shown
        // text is elided.
        EXPECT_EQ(value->fits(), c.fits);
        if (c.fits) {
            EXPECT_EQ(value->shownText(), c.text);
            EXPECT_EQ(tooltipAfterHover(label), "");
        } else {
            // U+2026 is the horizontal ellipsis character that ends an elided text.
            EXPECT_TRUE(value->shownText().endsWith(QChar(0x2026)))
                << value->shownText().toStdString();
            // The elided text must not be wider than the label itself.
            EXPECT_LE(label->fontMetrics().horizontalAdvance(value->shownText()), label->width());
            // The tooltip carries the full text literally, tags included.
            EXPECT_EQ(tooltipAfterHover(label), c.text);
        }
    }
}

// At the window's narrowest, values beside the icon stop before it and those
// at the right stop at the tab's edge; what no longer fits is elided, with
// the whole text in the tooltip.
TEST_F(PanelsFixture, OnANarrowTabNoValueIsCutWithoutItsWholeText) {
    programPanel.show();
    // 500 by 300 is taken here as the window's narrowest tab.
    programPanel.resize(500, 300);
    struct Case {
        VersionPanel::Value value;
        QString text;
    } cases[] = {
        {VersionPanel::Value::LastModified, "Wednesday 30 September 2026"},
        {VersionPanel::Value::Created, "30/09/2026 23:59:59 Central European Summer Time"},
        {VersionPanel::Value::Location, "/home/someone/Music programs/Sonavel suite 2026/bin/"},
        {VersionPanel::Value::CompanyName, QString("Nalvor Software Corporation ").repeated(3)},
    };
    // Labels on rows beside the panel's image must end before its left edge.
    const QRect icon = programPanel.image()->geometry();
    for (const Case& c : cases) {
        QLabel* label = programPanel.valueLabel(c.value);
        SCOPED_TRACE(label->accessibleName().toStdString());
        label->setText(c.text);
        const QRect area = label->geometry();
        EXPECT_LE(area.right(), programPanel.width() - 8);
        // Only labels whose top lies above the image's bottom share rows with it.
        if (area.top() < icon.bottom()) {
            EXPECT_LT(area.right(), icon.left());
        }
        auto* value = static_cast<ValueLabel*>(label);
        if (value->fits()) {
            EXPECT_EQ(value->shownText(), c.text);
        } else {
            EXPECT_TRUE(value->shownText().endsWith(QChar(0x2026)));
            EXPECT_EQ(tooltipAfterHover(label), c.text);
        }
    }
    // The long date must not fit at width 500, so the elided branch runs at least once.
    EXPECT_FALSE(
        static_cast<ValueLabel*>(programPanel.valueLabel(VersionPanel::Value::LastModified))
            ->fits());
}

}  // namespace
