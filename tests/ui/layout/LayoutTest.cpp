// Every window as a user sees it: each caption and value whole (not elided,
// not cut by its label, its window or the history box), in the fonts the
// windows are designed with, at the default and the smallest size, at 100%,
// 150% and 200%. The scales come from QT_SCALE_FACTOR, which Qt reads when
// the application starts: ctest runs the LayoutAtThisScale tests again with
// it set to 1.5 and 2 (LayoutAtScale.1.5, LayoutAtScale.2).

#include <gtest/gtest.h>

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStyle>
#include <QToolButton>

#include "support/SampleSuite.h"
#include "support/ui/MainWindowFixture.h"
#include "support/ui/Tooltips.h"
#include "ui/about/AboutWindow.h"
#include "ui/app/CaptionBar.h"
#include "ui/inventory/PlayerPanel.h"
#include "ui/inventory/VersionPanel.h"
#include "ui/location/SuiteLocationDialog.h"
#include "ui/widgets/PanelLabels.h"

using namespace kestrune;
using namespace kestrune::test;
using platform::RootKey;

namespace {

using V = VersionPanel::Value;

// The scale the test process draws at.
double scaleOfThisProcess() {
    bool ok = false;
    const double factor = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    return ok && factor > 0 ? factor : 1.0;
}

QString nameOf(const QLabel* label) {
    const QString name =
        label->accessibleName().isEmpty() ? label->text().left(40) : label->accessibleName();
    return name + QStringLiteral(" [") + label->text().left(60) + QStringLiteral("]");
}

// The width of the widest line.
int textWidth(const QFont& font, const QString& text) {
    int widest = 0;
    for (const QString& line : text.split('\n'))
        widest = std::max(widest, QFontMetrics(font).horizontalAdvance(QString(line).remove('\r')));
    return widest;
}

int lineCount(const QString& text) {
    return static_cast<int>(text.count(QLatin1Char('\n'))) + 1;
}

// Where the label draws its text, in the label.
QRect textRect(const QLabel* label) {
    const QRect area = label->contentsRect();
    if (label->wordWrap())
        return QRect(area.topLeft(), QSize(area.width(), label->heightForWidth(label->width())));
    const QFontMetrics metrics(label->font());
    const QSize size(textWidth(label->font(), label->text()),
                     (lineCount(label->text()) - 1) * metrics.lineSpacing() + metrics.height());
    return QStyle::alignedRect(label->layoutDirection(), label->alignment(), size, area);
}

// What is wrong with the way each shown label of `window` shows its text:
// elided, wider or taller than its label, outside a widget that holds it,
// or under one of the `covered` areas (window coordinates). Values whose
// text has no bound (a folder, a copyright) and is wider than the room
// the form gives them may be elided, with the whole text in the tooltip,
// when their accessible names are among `openEnded`.
QStringList cutTexts(QWidget* window, const QList<QRect>& covered = {},
                     const QStringList& openEnded = {}) {
    QStringList problems;
    for (QLabel* label : window->findChildren<QLabel*>()) {
        // A tooltip is a window of its own.
        if (!label->isVisible() || label->isWindow() || label->text().trimmed().isEmpty()) continue;
        if (auto* value = qobject_cast<ValueLabel*>(label); value && !value->fits()) {
            if (!openEnded.contains(label->accessibleName()))
                problems << nameOf(label) + QStringLiteral(": elided as ") + value->shownText();
            else if (tooltipAfterHover(value) != value->text())
                problems << nameOf(label) + QStringLiteral(": elided without its tooltip");
            continue;
        }
        QRect text = textRect(label);
        if (!label->contentsRect().contains(text))
            problems << nameOf(label) + QStringLiteral(": text %1x%2 in a label of %3x%4")
                                            .arg(text.width())
                                            .arg(text.height())
                                            .arg(label->contentsRect().width())
                                            .arg(label->contentsRect().height());
        for (QWidget* widget = label; widget != window; widget = widget->parentWidget()) {
            if (!widget->rect().contains(text)) {
                problems << nameOf(label) + QStringLiteral(": cut by ") + widget->objectName() +
                                QLatin1Char(' ') +
                                QString::fromLatin1(widget->metaObject()->className());
                break;
            }
            text.translate(widget->pos());
        }
        for (const QRect& area : covered)
            if (area.intersects(text)) problems << nameOf(label) + QStringLiteral(": covered");
    }
    return problems;
}

// The form's sizes: captions in 12 pixels, window texts in 11.
constexpr int kCaptionPixels = 12;
constexpr int kTextPixels = 11;

// Captions in the caption font, values in the window's, none drawn smaller.
void expectDesignedFonts(QWidget* panel) {
    for (QLabel* label : panel->findChildren<QLabel*>()) {
        if (!label->pixmap().isNull()) continue;
        const int expected = isCaptionLabel(label) ? kCaptionPixels : kTextPixels;
        EXPECT_EQ(label->font().pixelSize(), expected) << nameOf(label).toStdString();
    }
}

// A caption stands clear of the next text on its row.
void expectCaptionsClear(QWidget* panel) {
    const QList<QLabel*> labels = panel->findChildren<QLabel*>();
    for (const QLabel* caption : labels) {
        if (!isCaptionLabel(caption) || !caption->isVisible()) continue;
        const int end = caption->x() + textWidth(caption->font(), caption->text().trimmed());
        for (const QLabel* other : labels) {
            if (other == caption || !other->isVisible() || other->x() <= caption->x() ||
                std::abs(other->y() - caption->y()) > 4)
                continue;
            EXPECT_GE(other->x() - end, 3)
                << nameOf(caption).toStdString() << " touches " << nameOf(other).toStdString();
        }
    }
}

// Values of a version record, the store, winamp.ini or a folder name: any
// length.
const QStringList kOpenEndedValues = {"Location:",
                                      "Company name",
                                      "Description:",
                                      "Internal filename:",
                                      "Original filename:",
                                      "Legal copyright:",
                                      "Productname:",
                                      "File version:",
                                      "Product version:",
                                      "Last used db.:",
                                      "MP3 player on your computer:",
                                      "MP3-FileType description:",
                                      "Last used skin:",
                                      "Folder for writing WAV-files:",
                                      "Folder for writing WMA-files:",
                                      "Skinfolder:",
                                      "Last opened folder:"};

// The date in the long form of the user's locale.
QString longDate(const QDate& date) {
    return QLocale().toString(date, "dddd d MMMM yyyy");
}

// A file time: the locale's short date and its long time without the zone.
QString createdText(const QDateTime& time) {
    const QLocale locale;
    QString timeFormat = locale.timeFormat(QLocale::LongFormat);
    timeFormat.remove(QRegularExpression("\\s*t+"));
    return locale.toString(time.date(), QLocale::ShortFormat) + ' ' +
           locale.toString(time.time(), timeFormat);
}

const QString kWinampIni =
    "[Winamp]\r\nSkin=Bento.wsz\r\nSkinDir=/home/ana/Winamp/Skins/\r\ncwd=/home/ana/Music/\r\n"
    "[WAV Writing Output Driver]\r\nconfig_waveoutdir=/home/ana/Wave\r\n"
    "[WMA Writing Output Driver]\r\nconfig_waveoutdir=/home/ana/Wma\r\n";

}  // namespace

class LayoutAtThisScale : public MainWindowTest {
  protected:
    // The sample suite found, Winamp as the MP3 player and Orbisk's last
    // database; every tab filled by the program itself.
    void startWithSampleSuite() {
        suite = env.tree().mkdir("suite") + QDir::separator();
        laySampleSuite(env.tree(), "suite");
        const QString player =
            env.tree().file("Winamp/winamp.exe", readFixture("pe/winamp/winamp.exe"));
        env.tree().file("Winamp/winamp.ini", kWinampIni.toLatin1());
        auto& store = env.registry();
        setStoreString(store, RootKey::ClassesRoot, ".MP3", "", "Winamp.File");
        setStoreString(store, RootKey::ClassesRoot, "Winamp.File", "", "Winamp media file");
        setStoreString(store, RootKey::ClassesRoot, "Winamp.File\\shell\\Play\\Command", "",
                       "\"" + player.toStdString() + "\" /ADD \"%1\"");
        setStoreString(store, RootKey::LocalMachine, "SOFTWARE\\Nalvor\\ORBISK", "LastDataBasePath",
                       env.tree().absolute("Data").toStdString() + "/");
        setStoreString(store, RootKey::LocalMachine, "SOFTWARE\\Nalvor\\ORBISK", "LastDataBase",
                       "music.db");
        start();
        ASSERT_TRUE(waitForSearches());
        main->show();
        QCoreApplication::processEvents();
        EXPECT_DOUBLE_EQ(main->devicePixelRatioF(), scaleOfThisProcess());
    }

    QList<QRect> historyBox() const {
        return {QRect(main->historyBox->mapTo(main.get(), QPoint()), main->historyBox->size())};
    }

    // Each tab in turn, with what it shows now.
    void expectEveryTabWhole(const char* size) {
        for (int tab = 0; tab < main->programTabs->count(); ++tab) {
            main->programTabs->setCurrentIndex(tab);
            QCoreApplication::processEvents();
            SCOPED_TRACE(std::string(size) + " window, tab " +
                         main->programTabs->tabText(tab).toStdString());
            QWidget* page = main->programTabs->widget(tab);
            EXPECT_EQ(cutTexts(main.get(), historyBox(), kOpenEndedValues), QStringList());
            expectDesignedFonts(page);
            expectCaptionsClear(page);
        }
    }
};

// Today's values of the sample suite, and the widest of the values whose
// width has a bound: the dates of every weekday and month (long and short
// form, morning and evening), every attribute and every release word.
TEST_F(LayoutAtThisScale, EveryTabShowsItsTextsWholeAtTheDefaultAndTheSmallestSize) {
    startWithSampleSuite();
    ASSERT_FALSE(testAccess(*main).programLocation(ProgramId::Quenta).contains("not found"));
    for (const QSize& size : {main->size(), main->minimumSize()}) {
        main->resize(size);
        QCoreApplication::processEvents();
        ASSERT_EQ(main->size(), size);
        expectEveryTabWhole(size == main->minimumSize() ? "smallest" : "default");

        VersionPanel* panel = testAccess(*main).versionPanel(ProgramId::Orbisk);
        testAccess(*main).showProgramTab(ProgramId::Orbisk);
        panel->setText(V::Attributes, "Archive Hidden ReadOnly System");
        panel->setText(V::TypeOfRelease, "Pre-Release Private Build Special Build ");
        for (int month = 1; month <= 12; ++month) {
            for (int day = 22; day <= 28; ++day) {
                const QDate date(2000, month, day);
                for (const QTime time : {QTime(10, 58, 58), QTime(22, 58, 58)}) {
                    panel->setText(V::Created, createdText(QDateTime(date, time)));
                    panel->setText(V::LastAccessed, longDate(date));
                    panel->setText(V::LastModified, longDate(date));
                    const QStringList cut = cutTexts(main.get(), historyBox(), kOpenEndedValues);
                    if (!cut.isEmpty()) {
                        ADD_FAILURE() << size.width() << " wide: " << cut.join("; ").toStdString();
                        return;
                    }
                }
            }
        }
    }
}

// The form put the right-hand column 8 pixels further right on two tabs:
// it stays where it is whichever tab is shown.
TEST_F(LayoutAtThisScale, TheRightHandColumnStandsAtOnePlaceOnEveryProgramTab) {
    startWithSampleSuite();
    QSet<int> captions;
    QSet<int> values;
    for (ProgramId id : SuiteCatalogue::tabOrder()) {
        VersionPanel* panel = testAccess(*main).versionPanel(id);
        for (V value : {V::FileVersion, V::OriginalFilename, V::Attributes, V::ProductVersion,
                        V::LastModified, V::TypeOfRelease})
            values << panel->valueLabel(value)->x();
        for (QLabel* label : panel->findChildren<QLabel*>())
            if (isCaptionLabel(label) && label->x() > 200) captions << label->x();
    }
    ASSERT_EQ(captions.size(), 1) << "right-hand captions at several places";
    ASSERT_EQ(values.size(), 1) << "right-hand values at several places";
    // At the designed places, or further right where the captions need it.
    EXPECT_GE(*captions.begin(), 288);
    EXPECT_GE(*values.begin(), 384);
}

TEST_F(LayoutAtThisScale, TheCaptionBarShowsItsTextsWhole) {
    startWithSampleSuite();
    main->resize(main->minimumSize());
    QCoreApplication::processEvents();
    auto* bar = main->findChild<CaptionBar*>();
    ASSERT_NE(bar, nullptr);
    QFont bold = bar->font();
    bold.setBold(true);
    const int needed = 6 + QFontMetrics(bold).horizontalAdvance(bar->appNameText() + ' ') +
                       QFontMetrics(bar->font()).horizontalAdvance(bar->captionText()) + 6;
    EXPECT_LE(needed, bar->width());
    EXPECT_LE(QFontMetrics(bold).height(), bar->height());
}

// A system with a long name, a long owner and a large memory: the window
// grows to show every line whole, the two links stand right-aligned one
// above the other, and no line is drawn smaller.
TEST_F(LayoutAtThisScale, TheAboutWindowShowsEveryLineWhole) {
    platform::SystemInfo longNames;
    longNames.platform = "Fedora Linux 40 (Workstation Edition)";
    longNames.versionWin = "6.10";
    longNames.buildNumber = 12;
    longNames.registeredCompany = "Sonavel Software GmbH";
    longNames.registeredOwner = "Anna-Katharina Oberhuber";
    longNames.processorType = "8664";
    longNames.memPhysTotal = 67108864;
    for (const platform::SystemInfo& system : {platform::SystemInfo::current(), longNames}) {
        SCOPED_TRACE(system.platform);
        AboutWindow about(env.services(), env.dialogs(), nullptr, system);
        about.show();
        QCoreApplication::processEvents();
        EXPECT_DOUBLE_EQ(about.devicePixelRatioF(), scaleOfThisProcess());
        EXPECT_EQ(cutTexts(&about), QStringList());
        EXPECT_GE(about.width(), 368);
        EXPECT_EQ(about.height(), 250);
        EXPECT_EQ(about.mailLink->geometry().right(), about.webLink->geometry().right());
        EXPECT_EQ(about.mailLink->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
        EXPECT_LE(about.webLink->geometry().right(), about.width() - 8);
        for (QLabel* line : {about.osLabel, about.registrationLabel, about.machineLabel,
                             about.versionLabel, about.creditLabel})
            EXPECT_EQ(line->font().pixelSize(), kTextPixels) << nameOf(line).toStdString();
        EXPECT_TRUE(about.rect().contains(about.okButton->geometry()));
    }
}

// The explanation's six lines in the window's font, the whole folder
// (here nearly three lines long), nothing cut at the top or the bottom; the
// dialog opens over the main window, inside the screen.
TEST_F(LayoutAtThisScale, TheSuiteLocationDialogShowsItsTextsWholeOverTheMainWindow) {
    startWithSampleSuite();
    SuiteLocationDialog browse(*main, main.get());
    const QString folder = "/home/ana/Music programs/Sonavel suite, installed 2026/" +
                           QString("folder-with-a-long-name/").repeated(3);
    main->setSuiteFolder(folder.toStdString());
    // Shown as F8 shows it, placed as it places it, without its own loop.
    browse.show();
    QCoreApplication::processEvents();
    EXPECT_DOUBLE_EQ(browse.devicePixelRatioF(), scaleOfThisProcess());
    EXPECT_EQ(browse.folderLabel->text(), folder);
    EXPECT_EQ(cutTexts(&browse), QStringList());
    EXPECT_EQ(browse.explanationLabel->font().pixelSize(), kTextPixels);
    for (QLabel* label : browse.findChildren<QLabel*>())
        EXPECT_EQ(label->font().pixelSize(), kTextPixels) << nameOf(label).toStdString();
    EXPECT_GE(browse.width(), 330);
    EXPECT_GE(browse.height(), 170);
    for (QWidget* control : std::initializer_list<QWidget*>{
             browse.browseButton, browse.cancelButton, browse.okButton, browse.folderLabel})
        EXPECT_TRUE(browse.rect().contains(control->geometry()));
    EXPECT_GT(browse.okButton->y(), browse.folderLabel->geometry().bottom());
    const QRect screen = browse.screen()->availableGeometry();
    const QRect dialog = browse.frameGeometry();
    if (screen.contains(main->frameGeometry())) {
        // Over the main window, its middle on the main window's middle.
        EXPECT_TRUE(main->frameGeometry().contains(dialog));
        EXPECT_LE((dialog.center() - main->frameGeometry().center()).manhattanLength(), 4);
    }
    if (dialog.width() <= screen.width() && dialog.height() <= screen.height()) {
        EXPECT_TRUE(screen.contains(dialog));
    }
    browse.hide();
}

// The General tab is filled before the window is first shown: by default the
// window is as wide as its values need, so a long copyright is not elided
// there, unless the screen has no room for that (the offscreen screen at
// twice the scale).
TEST_F(LayoutAtThisScale, TheDefaultWindowShowsThePlayersValuesWholeWhereTheScreenHasRoom) {
    startWithSampleSuite();
    main->programTabs->setCurrentWidget(testAccess(*main).playerPanel());
    QCoreApplication::processEvents();
    ASSERT_GT(testAccess(*main).playerPanel()->text(PlayerPanel::Value::LegalCopyright).size(), 25);
    const int room = main->screen()->availableGeometry().width();
    if (main->frameGeometry().width() < room) {
        EXPECT_EQ(cutTexts(main.get(), historyBox()), QStringList());
    }
}
