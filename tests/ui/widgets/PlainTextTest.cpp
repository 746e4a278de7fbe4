/*
 * Checks that texts holding markup reach the user exactly as typed. This covers every box
 * QtDialogs shows and the about window's system facts. A line too long to fit is elided, and the
 * whole text stays in its tooltip and accessible name. Each box test queues a zero-delay timer
 * before opening the box. The timer fires inside the box's own event loop, records the labels and
 * text format of the active modal widget, and closes it, so the call that opened the box returns.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <functional>

#include "support/commands/TestEnvironment.h"
#include "support/ui/Tooltips.h"
#include "ui/about/AboutWindow.h"
#include "ui/widgets/PanelLabels.h"
#include "ui/widgets/QtDialogs.h"

using namespace kestrune;
using namespace kestrune::test;

namespace {

// Texts a folder name, a version record, the store or a server may hold.
const QStringList kHostileTexts = {
    "<i>x", "<u>Nalvor</u>", "<img src=\"/dev/zero\">", "<b>a</b><br><br><br>b", "&amp; &lt;b&gt;",
};

// The format starts as AutoText, which fails the check unless the timer found a modal widget and
// set the format to PlainText.
struct ShownBox {
    Qt::TextFormat format = Qt::AutoText;
    QStringList texts;  // of its labels, as they stand
};

// A named way to open one kind of box with a given text; each one adds words of its own around the
// text.
struct BoxCase {
    const char* name;
    std::function<void(QtDialogs&, const QString&)> show;
};

TEST(PlainTextBoxes, EveryBoxShowsItsTextLiterally) {
    const BoxCase cases[] = {
        {"Message", [](QtDialogs& d, const QString& t) { d.showMessage("Folder: " + t); }},
        {"Error", [](QtDialogs& d, const QString& t) { d.showError("Cannot read " + t); }},
        {"Question", [](QtDialogs& d, const QString& t) { d.askYesNo(t + "\n?", "Confirm"); }},
        {"Input",
         [](QtDialogs& d, const QString& t) {
             QString value = t;
             d.inputQuery("Caption", "Enter " + t, value);
         }},
    };
    QtDialogs dialogs;
    for (const BoxCase& c : cases) {
        for (const QString& text : kHostileTexts) {
            SCOPED_TRACE(std::string(c.name) + ": " + text.toStdString());
            ShownBox shown;
            QTimer::singleShot(0, [&] {
                QWidget* modal = QApplication::activeModalWidget();
                ASSERT_NE(modal, nullptr);
                // Assumed plain until shown otherwise: a QMessageBox reports its own format, and
                // then any label that holds the text in another format overrides it.
                shown.format = Qt::PlainText;
                if (auto* box = qobject_cast<QMessageBox*>(modal)) {
                    shown.format = box->textFormat();
                    shown.texts << box->text();
                }
                for (QLabel* label : modal->findChildren<QLabel*>()) {
                    if (label->text().contains(text) && label->textFormat() != Qt::PlainText)
                        shown.format = label->textFormat();
                    shown.texts << label->text();
                }
                modal->close();
            });
            // Returns only once the timer above has closed the box, so shown is filled by the time
            // it is checked.
            c.show(dialogs, text);
            EXPECT_EQ(shown.format, Qt::PlainText);
            // The joined labels must hold the text unchanged. Escaping the markup, as in &lt;,
            // would fail this check even though the result would look plain.
            EXPECT_TRUE(shown.texts.join('\n').contains(text))
                << shown.texts.join('|').toStdString();
        }
    }
}

// Builds system facts in which the platform, company and owner are the given text and the other
// fields are fixed values.
platform::SystemInfo hostileSystem(const QString& text) {
    platform::SystemInfo system;
    system.platform = text.toStdString();
    system.versionWin = "4.10";
    system.buildNumber = 2222;
    system.registeredCompany = text.toStdString();
    system.registeredOwner = text.toStdString();
    system.processorType = "Intel Pentium";
    system.memPhysTotal = 65036;
    return system;
}

TEST(PlainTextAbout, SystemFactsAreShownLiterally) {
    for (const QString& text : kHostileTexts) {
        SCOPED_TRACE(text.toStdString());
        TestEnvironment env;
        AboutWindow about(env.services(), env.dialogs(), nullptr, hostileSystem(text));
        for (QLabel* label : about.findChildren<QLabel*>()) {
            if (label == about.pictureLabel) continue;
            EXPECT_EQ(label->textFormat(), Qt::PlainText) << label->text().toStdString();
        }
        EXPECT_TRUE(about.osLabel->text().startsWith("OS: " + text));
        EXPECT_EQ(about.registrationLabel->text(), "Company: " + text + ", user: " + text);
    }
}

TEST(PlainTextAbout, ALineWiderThanTheWindowIsElidedWithTheWholeLineInItsTooltip) {
    TestEnvironment env;
    platform::SystemInfo system = hostileSystem("NT");
    system.processorType = "AMD Ryzen Threadripper PRO 5995WX 64-Cores";
    system.memPhysTotal = 263921560;
    AboutWindow about(env.services(), env.dialogs(), nullptr, system);
    about.show();

    // The cast relies on machineLabel being a ValueLabel, whose fits and shownText tell whether
    // the whole text fits and what is drawn in its place.
    auto* memory = static_cast<ValueLabel*>(about.machineLabel);
    const QString whole = AboutWindow::machineLine(system);
    // The label keeps the whole line as its text; only shownText returns the elided form.
    EXPECT_EQ(memory->text(), whole);
    EXPECT_FALSE(memory->fits());
    // Not drawn smaller for nothing: it is elided in the window's font.
    EXPECT_EQ(memory->font().pixelSize(), about.font().pixelSize());
    // U+2026 is the horizontal ellipsis that marks where the line was cut.
    EXPECT_TRUE(memory->shownText().endsWith(QChar(0x2026)));
    EXPECT_LE(memory->geometry().right(), about.width());
    EXPECT_EQ(tooltipAfterHover(memory), whole);

    // A line that fits has no tooltip.
    auto* company = static_cast<ValueLabel*>(about.registrationLabel);
    // The registration line built from hostileSystem("NT") is short enough to fit, so hovering
    // gives an empty tooltip.
    EXPECT_TRUE(company->fits());
    EXPECT_EQ(tooltipAfterHover(company), "");
}

}  // namespace

namespace {

// What a box showed: each label's text and tooltip, and whether it fits.
struct ShownLabel {
    QString text;
    QString toolTip;
    QString readName;  // what a screen reader reads
    // Set to false when any single word is wider than the label, because a line can only wrap
    // between words.
    bool fits = true;
};

}  // namespace

// A name longer than a box is wide (a 300-character group name) is elided in
// the middle: what follows it, a closing quote and the reason, stays in view,
// and the whole text is the tooltip and what a screen reader reads.
TEST(PlainTextBoxes, ALongNameIsElidedInTheMiddleAndTheRestStaysInView) {
    // The 300 'g' characters are the 300 the message quotes. With them, the text must be elided to
    // fit a box.
    const QString name = "/home/ana/Programs/" + QString(300, 'g');
    const QString text = "Could not create the program group folder '" + name +
                         "': File name too long: a name here may have at most 255 bytes, and "
                         "this one has 300.";
    const BoxCase cases[] = {
        {"Error", [](QtDialogs& d, const QString& t) { d.showError(t); }},
        {"Message", [](QtDialogs& d, const QString& t) { d.showMessage(t); }},
        {"Input",
         [](QtDialogs& d, const QString& t) {
             QString value;
             d.inputQuery("Caption", t, value);
         }},
    };
    QtDialogs dialogs;
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        ShownLabel shown;
        QTimer::singleShot(0, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            ASSERT_NE(modal, nullptr);
            for (QLabel* label : modal->findChildren<QLabel*>()) {
                // Only the label that carries the message is read; the box's other labels are
                // skipped.
                if (!label->text().startsWith("Could not create")) continue;
                shown.text = label->text();
                shown.toolTip = label->toolTip();
                shown.readName = label->accessibleName();
                // Each line is split into words and each word is measured in the label's own font
                // against the label's width.
                for (const QString& line : label->text().split('\n'))
                    for (const QString& word : line.split(' '))
                        if (label->fontMetrics().horizontalAdvance(word) > label->width())
                            shown.fits = false;
            }
            modal->close();
        });
        c.show(dialogs, text);
        EXPECT_TRUE(shown.fits) << shown.text.toStdString();
        // Both the start of the folder and the end of the message must survive, with an ellipsis
        // between them, so the cut falls inside the run of 'g's.
        EXPECT_TRUE(shown.text.contains("folder '/home/ana/")) << shown.text.toStdString();
        EXPECT_TRUE(shown.text.contains(QChar(0x2026))) << shown.text.toStdString();
        EXPECT_TRUE(
            shown.text.endsWith("g': File name too long: a name here may have at most "
                                "255 bytes, and this one has 300."))
            << shown.text.toStdString();
        EXPECT_TRUE(shown.toolTip.contains(name)) << shown.toolTip.toStdString();
        // The accessible name holds the whole text, not the elided one.
        EXPECT_EQ(shown.readName, text);
    }
}
