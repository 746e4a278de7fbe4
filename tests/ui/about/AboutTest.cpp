/*
 * Tests the About window's text lines and the window built on them. The static builders turn a
 * version string with a month and year, or a `SystemInfo`, into the version, OS, registration and
 * machine lines. A window takes services and dialogs and either builds those lines itself or
 * receives lines made earlier by `buildLines`. Before each window test, the fixture copies the
 * program's executable into the environment's program file, because the window reads that file's
 * record. Removing the file makes the version line fall back to a designed line and reports one
 * error through `env.dialogs()`.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QMouseEvent>
#include <QPushButton>

#include "support/commands/TestEnvironment.h"
#include "support/ui/DialogFrame.h"
#include "ui/about/AboutWindow.h"
#include "ui/widgets/PanelLabels.h"

namespace kestrune::test {

namespace {

// A fixed system record that every expected line below is written from.
platform::SystemInfo sampleSystem() {
    platform::SystemInfo system;
    system.platform = "Windows 95";
    system.versionWin = "4.10";
    // The OS line joins `versionWin` and this number: "4.10" and 2222 give "build: 4.10.2222".
    system.buildNumber = 2222;
    system.registeredCompany = "(Unknown)";
    system.registeredOwner = "Ann";
    system.processorType = "Intel Pentium";
    // Shown as thousands with three decimals: 65036 becomes "65.036 Mb.".
    system.memPhysTotal = 65036;
    return system;
}

// Sends a mouse move to the widget with no button held, so hover handling runs without moving the
// real pointer. `at` is in the widget's own coordinates, and the global position is mapped from
// it.
void moveMouseOver(QWidget* widget, QPoint at = QPoint(2, 2)) {
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

}  // namespace

TEST(AboutLines, VersionLineTakesMajorMinorAndTheFourthPart) {
    struct Case {
        const char* version;
        const char* line;
    } cases[] = {
        {"1.0.0.71", "Version: 1.0 (build 71), October 1999"},
        {"1.0.10.71", "Version: 1.0 (build 71), October 1999"},
        {"2.0.1", "Version: 2.0 (build ), October 1999"},
        {"1.0.0.1", "Version: 1.0 (build 1), October 1999"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kestrune::AboutWindow::versionLine(c.version, 10, 1999), c.line) << c.version;
}

TEST(AboutLines, MonthNamesAreEnglishWhateverTheLocale) {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    EXPECT_EQ(kestrune::AboutWindow::versionLine("1.0.0.71", 3, 2026),
              "Version: 1.0 (build 71), March 2026");
    EXPECT_EQ(kestrune::AboutWindow::versionLine("1.0.0.71", 12, 2026),
              "Version: 1.0 (build 71), December 2026");
    QLocale::setDefault(QLocale::c());
}

TEST(AboutLines, SystemLines) {
    const platform::SystemInfo system = sampleSystem();
    EXPECT_EQ(kestrune::AboutWindow::osLine(system),
              "OS: Windows 95 version: 4.10 (build: 4.10.2222)");
    EXPECT_EQ(kestrune::AboutWindow::registrationLine(system), "Company: (Unknown), user: Ann");
    EXPECT_EQ(kestrune::AboutWindow::machineLine(system, QLocale::c()),
              "Intel Pentium processor, 65.036 Mb. of physical memory");
}

// The locale chooses the separator: 131072 gives "131.072" in the C locale and "131,072" in
// German.
TEST(AboutLines, MemoryUsesTheRegionalDecimalSeparator) {
    platform::SystemInfo system = sampleSystem();
    system.memPhysTotal = 131072;
    EXPECT_EQ(kestrune::AboutWindow::machineLine(system, QLocale::c()),
              "Intel Pentium processor, 131.072 Mb. of physical memory");
    EXPECT_EQ(
        kestrune::AboutWindow::machineLine(system, QLocale(QLocale::German, QLocale::Germany)),
        "Intel Pentium processor, 131,072 Mb. of physical memory");
    // 16384512 / 1000 is 16384.512. Seven significant digits give 16384.51, which is printed with
    // three decimals as 16384.510.
    system.memPhysTotal = 16384512;  // rounded to seven significant digits
    EXPECT_EQ(kestrune::AboutWindow::machineLine(system, QLocale::c()),
              "Intel Pentium processor, 16384.510 Mb. of physical memory");
}

// Reads the real machine, so it checks only that memory is non-zero and the owner is non-empty.
TEST(SystemInfoForms, CurrentSystemNamesMemoryAndOwner) {
    const platform::SystemInfo current = platform::SystemInfo::current();
    EXPECT_GT(current.memPhysTotal, 0u);
    EXPECT_FALSE(current.registeredOwner.empty());
}

class AboutWindow : public ::testing::Test {
  protected:
    void SetUp() override {
        // The window reads the record of the program's own file.
        const QByteArray executable = qgetenv("KESTRUNE_EXECUTABLE");
        // An `ASSERT` in `SetUp` stops the test when the variable is missing, before any window is
        // built.
        ASSERT_FALSE(executable.isEmpty());
        QFile::copy(QString::fromUtf8(executable), env.programFile());
    }
    TestEnvironment env;
};

// This constructor builds its lines at once from the given system.
TEST_F(AboutWindow, BuildsItsLinesOnceAtCreation) {
    kestrune::AboutWindow about(env.services(), env.dialogs(), nullptr, sampleSystem());
    EXPECT_EQ(about.windowTitle(), "About Kestrune");
    EXPECT_EQ(about.osLabel->text(), "OS: Windows 95 version: 4.10 (build: 4.10.2222)");
    EXPECT_EQ(about.registrationLabel->text(), "Company: (Unknown), user: Ann");
    EXPECT_TRUE(about.versionLabel->text().startsWith("Version: "));
    EXPECT_TRUE(env.dialogs().texts("error").isEmpty());
    // As designed, wider where a line needs it in the font at hand.
    EXPECT_GE(about.width(), 368);
    EXPECT_EQ(about.height(), 250);
    expectFixedDialogFrame(about, true);
    EXPECT_TRUE(about.windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(about.okButton->isDefault());
}

// Without the program file, the date reads as empty. The version label keeps the designed line,
// which has no colon after "Version", and the other lines still come from the system record.
TEST_F(AboutWindow, UnreadableDateKeepsTheDesignedVersionLineAndReportsTheError) {
    QFile::remove(env.programFile());
    kestrune::AboutWindow about(env.services(), env.dialogs(), nullptr, sampleSystem());
    EXPECT_EQ(about.versionLabel->text(), "Version 1.0 (build 13), October 1999");
    EXPECT_EQ(env.dialogs().texts("error"), QStringList{"'' is not a valid date and time"});
    EXPECT_EQ(about.machineLabel->text(), "Intel Pentium processor, 65.036 Mb. of physical memory");
}

// The program builds the lines as it starts and makes the window only when it
// is first shown: the window shows the lines of the start, and a failure is
// reported once, when the lines are built.
TEST_F(AboutWindow, LinesBuiltAtTheStartAreShownByAWindowMadeLater) {
    // `whole` is built while the file exists. `broken` is built after the file is removed, and
    // only that second build reports an error.
    const AboutLines whole =
        kestrune::AboutWindow::buildLines(env.services(), env.dialogs(), sampleSystem());
    QFile::remove(env.programFile());
    const AboutLines broken =
        kestrune::AboutWindow::buildLines(env.services(), env.dialogs(), sampleSystem());
    EXPECT_EQ(env.dialogs().texts("error"), QStringList{"'' is not a valid date and time"});
    // A failed build leaves `version` unset, and a window made from it shows the designed line.
    EXPECT_FALSE(broken.version);

    // Windows made from prepared lines report nothing, so the error count stays at one.
    kestrune::AboutWindow later(env.services(), whole, nullptr);
    kestrune::AboutWindow again(env.services(), whole, nullptr);
    kestrune::AboutWindow failed(env.services(), broken, nullptr);
    EXPECT_EQ(env.dialogs().texts("error").size(), 1);
    EXPECT_TRUE(later.versionLabel->text().startsWith("Version: "));
    EXPECT_EQ(again.versionLabel->text(), later.versionLabel->text());
    EXPECT_EQ(failed.versionLabel->text(), "Version 1.0 (build 13), October 1999");
    for (const kestrune::AboutWindow* about : {&later, &failed}) {
        EXPECT_EQ(about->osLabel->text(), "OS: Windows 95 version: 4.10 (build: 4.10.2222)");
        EXPECT_EQ(about->registrationLabel->text(), "Company: (Unknown), user: Ann");
        EXPECT_EQ(about->machineLabel->text(),
                  "Intel Pentium processor, 65.036 Mb. of physical memory");
    }
}

// The window must be shown so that hover events reach its labels.
TEST_F(AboutWindow, LinkColoursFollowTheMouse) {
    kestrune::AboutWindow about(env.services(), env.dialogs(), nullptr, sampleSystem());
    about.show();
    LinkLabel* web = about.webLink;
    LinkLabel* mail = about.mailLink;
    const QColor blue(Qt::blue), black(Qt::black);

    moveMouseOver(web);
    EXPECT_EQ(web->linkColour(), blue);
    EXPECT_EQ(mail->linkColour(), black);
    moveMouseOver(mail);
    EXPECT_EQ(mail->linkColour(), blue);
    EXPECT_EQ(web->linkColour(), black);
    // Moving over a plain label or the picture leaves the last link coloured blue.
    moveMouseOver(about.pictureLabel);  // another label or the picture: unchanged
    moveMouseOver(about.osLabel);
    EXPECT_EQ(mail->linkColour(), blue);
    // The window's free surface: where no label lies with this system's fonts.
    QPoint free(about.width() - 2, 5);
    while (free.x() > 0 && about.childAt(free)) free.rx() -= 1;
    ASSERT_EQ(about.childAt(free), nullptr);
    moveMouseOver(&about, free);
    EXPECT_EQ(mail->linkColour(), black);
    EXPECT_EQ(web->linkColour(), black);
}

TEST_F(AboutWindow, LinksOpenInTheSystemAndAFailedOneIsDisabled) {
    QList<QUrl> opened;
    bool succeed = true;
    // A recording `openUrl` whose success the test switches with `succeed`.
    env.services().openUrl = [&](const QUrl& url) {
        opened << url;
        return succeed;
    };
    kestrune::AboutWindow about(env.services(), env.dialogs(), nullptr, sampleSystem());
    about.webLink->open();
    about.mailLink->open();
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].scheme(), "http");
    EXPECT_EQ(opened[1].toString(), "mailto:" + about.mailLink->text());
    // One failed open disables the web link. A later `open()` no longer reaches `openUrl`, so the
    // count stays at 3.
    succeed = false;
    about.webLink->open();
    EXPECT_FALSE(about.webLink->isEnabled());
    about.webLink->open();
    EXPECT_EQ(opened.size(), 3);
}

// Tens of GB and a processor-type number: the line is whole, not elided.
TEST_F(AboutWindow, TheMemoryLineOfALargeMachineIsShownWhole) {
    platform::SystemInfo system = sampleSystem();
    system.processorType = "8664";
    // 134217728 gives "134217.728 Mb.", which is the widest line here.
    for (const std::uint64_t kilobytes : {24683570ull, 67108864ull, 134217728ull}) {
        system.memPhysTotal = kilobytes;
        kestrune::AboutWindow about(env.services(), env.dialogs(), nullptr, system);
        about.show();
        // The cast relies on `machineLabel` being a `ValueLabel`.
        auto* memory = static_cast<ValueLabel*>(about.machineLabel);
        SCOPED_TRACE(memory->text().toStdString());
        EXPECT_EQ(memory->text(), kestrune::AboutWindow::machineLine(system));
        // The line counts as whole when it fits, its shown text equals its full text, and its
        // right edge stays within the window.
        EXPECT_TRUE(memory->fits());
        EXPECT_EQ(memory->shownText(), memory->text());
        EXPECT_LE(memory->geometry().right(), about.width());
    }
}

}  // namespace kestrune::test
