/*
 * Fills version panels from program files placed in a test folder, with fixed file times and a US
 * English locale, and checks the text each value shows. Each VersionPanelFill test goes through
 * fill(), which writes the file, sets its times, marks the program found in the suite folder and
 * only then asks the main window to fill that program's panel. Other tests call the free helpers
 * directly: the icon lookup and its cache, the attribute and release words, the file time texts,
 * and a panel filled from a record with a read problem. The last tests check that the Windows
 * version read from a system file at startup decides whether Quick Launch is enabled.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileIconProvider>
#include <QImage>
#include <QLocale>

#include "core/services/FileTimeText.h"
#include "support/ui/MainWindowFixture.h"
#include "ui/inventory/VersionPanel.h"
#include "ui/inventory/VersionPanelFill.h"
#include "ui/widgets/IconLookup.h"

using namespace kestrune;
using namespace kestrune::test;
using platform::RootKey;
using Value = VersionPanel::Value;

namespace {

// Every path is relative to the "pe/" folder of the test data, so callers name only the case
// folder and file.
QByteArray fixture(const QString& relative) {
    return readFixture("pe/" + relative);
}

// Sets both the access and the modification time of a file.
void setFileTimes(const QString& path, const QDateTime& time) {
    // The file must be open before setFileTime can change its times; if opening fails, the helper
    // returns quietly and the file keeps its own times.
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) return;
    // Both times get the same value, so LastAccessed and LastModified show the same date.
    for (const auto which : {QFileDevice::FileAccessTime, QFileDevice::FileModificationTime})
        file.setFileTime(time, which);
}

}  // namespace

class VersionPanelFill : public MainWindowTest {
  protected:
    // The US English locale makes long dates read as "Sunday 1 March 2026"; TearDown puts the C
    // locale back so later tests do not inherit it.
    void SetUp() override { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void TearDown() override { QLocale::setDefault(QLocale::c()); }

    // Puts a file in the suite folder and fills the program's panel from it.
    VersionPanel& fill(ProgramId id, const QString& fileName, const QByteArray& content) {
        // The window is started only once, so tests that call fill() several times in a loop reuse
        // the same window.
        if (!main) start();
        // The file must exist before fillVersionPanel runs, because the panel is filled from the
        // file found in the suite folder.
        const QString path = env.tree().file("suite/" + fileName, content);
        // 1 March 2026 falls on a Sunday: 1 January is a Thursday, and 31 plus 28 days later is a
        // Sunday, hence the expected "Sunday 1 March 2026".
        setFileTimes(path, QDateTime(QDate(2026, 3, 1), QTime(12, 0)));
        setFound(id, suite.toStdString());
        testAccess(*main).fillVersionPanel(id);
        return *testAccess(*main).versionPanel(id);
    }
};

TEST_F(VersionPanelFill, ShowsEveryStringAndTheWordsOfAFullRecord) {
    VersionPanel& panel = fill(ProgramId::Orbisk, "orbisk.exe", fixture("all-fields/orbisk.exe"));
    // The inventory keeps the version that commands read.
    EXPECT_EQ(main->programState(ProgramId::Orbisk).fileVersion, "1.5.0.13");
    EXPECT_EQ(panel.text(Value::CompanyName), "Nalvor Société");
    EXPECT_EQ(panel.text(Value::Description), "Orbisk music database");
    EXPECT_EQ(panel.text(Value::FileOs), "Windows");
    EXPECT_EQ(panel.text(Value::FileVersion), "1.5.0.13");
    EXPECT_EQ(panel.text(Value::InternalName), "Orbisk");
    EXPECT_EQ(panel.text(Value::LegalCopyright), "Copyright © 1999 Nalvor");
    EXPECT_EQ(panel.text(Value::OriginalFilename), "orbisk.exe");
    EXPECT_EQ(panel.text(Value::ProductName), "Sonavel Orbisk ♫");
    EXPECT_EQ(panel.text(Value::ProductVersion), "1.5");
    EXPECT_EQ(panel.text(Value::Attributes), "Archive ");
    // All three release flags are set in this record, and they appear in this fixed order, each
    // followed by a space.
    EXPECT_EQ(panel.text(Value::TypeOfRelease), "Pre-Release Private Build Special Build ");
    // Both dates come from the time set in fill(); neither text includes the time of day.
    EXPECT_EQ(panel.text(Value::LastAccessed), "Sunday 1 March 2026");
    EXPECT_EQ(panel.text(Value::LastModified), "Sunday 1 March 2026");
    EXPECT_FALSE(panel.image()->pixmap().isNull());
}

// Converting to ARGB32 lets two images be compared pixel by pixel, whatever format each pixmap
// came in.
QImage imageOf(const QIcon& icon) {
    return icon.pixmap(41, 41).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage imageOf(const QLabel* label) {
    return label->pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
}

// The shell's icon for a file's type: every program gets the program icon,
// not a generic document, whatever its letter case or extension.
TEST(IconForFileType, ProgramsGetTheProgramIcon) {
    const QImage program = imageOf(programIcon());
    ASSERT_FALSE(program.isNull());
    // If the program icon matched the generic file icon, the loop below would pass even for a
    // lookup that ignored programs.
    EXPECT_NE(program, imageOf(QFileIconProvider().icon(QAbstractFileIconProvider::File)));
    // The paths mix POSIX and Windows separators, upper-case extensions, a file with no extension
    // and the .bat and .com kinds.
    for (const char* path : {"/suite/orbisk.exe", "/suite/LUMERIC.EXE", "C:\\Winamp\\winamp.exe",
                             "/usr/bin/mpv", "/opt/player/run.bat", "D:\\tools\\play.com"})
        EXPECT_EQ(imageOf(iconForFileType(path)), program) << path;
    // An empty path gives a null icon rather than any fallback.
    EXPECT_TRUE(iconForFileType("").isNull());
    EXPECT_NE(imageOf(iconForFileType("/music/song.mp3")), program);
}

// The theme is searched once per kind of file, not once per file.
TEST(IconForFileType, FilesOfOneKindShareOneIcon) {
    // Equal cache keys mean both calls return the same icon; "mp3" and "MP3" count as one kind.
    EXPECT_EQ(iconForFileType("/music/song.mp3").cacheKey(),
              iconForFileType("/other/Tune.MP3").cacheKey());
    // Program files get the very icon that programIcon() returns, not a copy drawn again.
    EXPECT_EQ(iconForFileType("/suite/orbisk.exe").cacheKey(), programIcon().cacheKey());
    EXPECT_NE(iconForFileType("/music/song.mp3").cacheKey(),
              iconForFileType("/docs/read.txt").cacheKey());
}

TEST_F(VersionPanelFill, EveryProgramTabShowsTheProgramIcon) {
    for (const SuiteProgram& program : SuiteCatalogue::programs()) {
        // Kestrune is left out here because its panel is filled from its own executable, which
        // KestruneShowsItsOwnFileAndIcon covers.
        if (program.id == ProgramId::Kestrune) continue;
        SCOPED_TRACE(program.name);
        VersionPanel& panel =
            fill(program.id, program.versionFileName, fixture("all-fields/orbisk.exe"));
        EXPECT_EQ(imageOf(panel.image()), imageOf(programIcon()));
    }
}

TEST_F(VersionPanelFill, FileWithoutARecordStillShowsAttributesAndDates) {
    // These contents have no version record: the strings and the release words stay empty, while
    // the OS, the attributes and the dates still come from the file.
    VersionPanel& panel = fill(ProgramId::Sleevit, "sleevit.exe", fixture("no-record/vendrix.exe"));
    EXPECT_EQ(panel.text(Value::FileVersion), "");
    EXPECT_EQ(panel.text(Value::CompanyName), "");
    EXPECT_EQ(panel.text(Value::FileOs), "Windows");
    EXPECT_EQ(panel.text(Value::Attributes), "Archive ");
    EXPECT_EQ(panel.text(Value::TypeOfRelease), "");
    EXPECT_EQ(panel.text(Value::LastModified), "Sunday 1 March 2026");
}

TEST_F(VersionPanelFill, PrivateBuildAlone) {
    VersionPanel& panel =
        fill(ProgramId::Sleevit, "sleevit.exe", fixture("private-build/sleevit.exe"));
    EXPECT_EQ(panel.text(Value::TypeOfRelease), "Private Build ");
}

TEST_F(VersionPanelFill, ReadOnlyFile) {
    // fill() is not used here because chmod must come between writing the file and filling the
    // panel.
    start();
    const QString path = env.tree().file("suite/vendrix.exe", fixture("no-record/vendrix.exe"));
    ::chmod(path.toLocal8Bit().constData(), 0444);
    setFound(ProgramId::Vendrix, suite.toStdString());
    testAccess(*main).fillVersionPanel(ProgramId::Vendrix);
    // ReadOnly is added after Archive, and every word keeps its trailing space.
    EXPECT_EQ(testAccess(*main).versionPanel(ProgramId::Vendrix)->text(Value::Attributes),
              "Archive ReadOnly ");
}

TEST_F(VersionPanelFill, LumericRecordIsReadThroughItsOwnSpelling) {
    // The Lumeric panel is filled from a file named lumeric.exe that holds the same record as
    // Orbisk's.
    VersionPanel& panel = fill(ProgramId::Lumeric, "lumeric.exe", fixture("all-fields/orbisk.exe"));
    EXPECT_EQ(panel.text(Value::FileVersion), "1.5.0.13");
}

// A folder without its final separator is still the database's folder.
TEST_F(VersionPanelFill, OrbiskLastUsedDatabaseJoinsTheTwoValuesAsAPath) {
    // A folder stored without its final separator is joined with the platform's separator, so the
    // expected text differs between POSIX and Windows.
    const QString nativeJoined = "/data" + QString(QDir::separator()) + "music.db";
    // A null path or name means that value is not written to the store for that case.
    struct Case {
        const char* path;
        const char* name;
        QString shown;
    } cases[] = {
        {"/data/", "music.db", "/data/music.db"},
        {"/data", "music.db", nativeJoined},
        {"C:\\Data\\", "music.db", "C:\\Data\\music.db"},
        {nullptr, "music.db", "music.db"},
        {"/data/", nullptr, "/data/"},
        {"/data", nullptr, "/data"},
    };
    start();
    for (const Case& c : cases) {
        // Deleting and recreating the key each round keeps values from the previous case out of
        // the next one.
        env.registry().deleteKey(RootKey::LocalMachine, "SOFTWARE\\Nalvor\\ORBISK");
        env.registry().createKey(RootKey::LocalMachine, "SOFTWARE\\Nalvor\\ORBISK");
        if (c.path)
            setStoreString(env.registry(), RootKey::LocalMachine, "SOFTWARE\\Nalvor\\ORBISK",
                           "LastDataBasePath", c.path);
        if (c.name)
            setStoreString(env.registry(), RootKey::LocalMachine, "SOFTWARE\\Nalvor\\ORBISK",
                           "LastDataBase", c.name);
        VersionPanel& panel =
            fill(ProgramId::Orbisk, "orbisk.exe", fixture("all-fields/orbisk.exe"));
        EXPECT_EQ(panel.text(Value::LastUsedDb), c.shown);
    }
    env.registry().deleteKey(RootKey::LocalMachine, "SOFTWARE\\Nalvor\\ORBISK");
    // With the key gone and an empty file, the last used database shows nothing.
    EXPECT_EQ(fill(ProgramId::Orbisk, "orbisk.exe", {}).text(Value::LastUsedDb), "");
}

TEST_F(VersionPanelFill, KestruneShowsItsOwnFileAndIcon) {
    // The built executable must be copied to the program file's place before start(), since that
    // is the file the panel reads.
    QFile::copy(QString::fromUtf8(qgetenv("KESTRUNE_EXECUTABLE")), env.programFile());
    start();
    testAccess(*main).fillVersionPanel(ProgramId::Kestrune);
    VersionPanel& panel = *testAccess(*main).versionPanel(ProgramId::Kestrune);
    // The location is the bin folder followed by the native separator.
    EXPECT_EQ(panel.text(Value::Location), env.tree().absolute("bin") + QDir::separator());
    EXPECT_EQ(panel.text(Value::FileVersion), KESTRUNE_FILE_VERSION);
    EXPECT_EQ(panel.text(Value::OriginalFilename), "Kestrune.exe");
    EXPECT_FALSE(panel.image()->pixmap().isNull());
}

// A file the search found but that could not be read says why on its tab,
// where its description would stand; a file read says nothing of it.
TEST(VersionPanelReadProblem, AFileThatCouldNotBeReadSaysWhyOnItsTab) {
    const struct {
        const char* problem;
        const char* description;
    } cases[] = {
        {"Permission denied", "Sleevit.exe could not be read: Permission denied."},
        {"", ""},
    };
    // Native separators make the record's file path match the folder given in the program state.
    const std::string folder = QDir::toNativeSeparators("/suite/").toStdString();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        // The panel stands alone here, with no main window: the free fillVersionPanel takes the
        // panel, the program's state and the record read.
        VersionPanel panel(ProgramId::Sleevit);
        ProgramRecord read;
        read.file = folder + "Sleevit.exe";
        read.readProblem = c.problem;
        fillVersionPanel(panel, ProgramId::Sleevit, {ProgramState::Phase::Found, folder, {}}, read);
        EXPECT_EQ(panel.text(Value::Description), c.description);
        // The file version stays empty in both cases, because the record holds no version.
        EXPECT_EQ(panel.text(Value::FileVersion), "");
    }
}

TEST(VersionPanelWords, BuildOnTheShownTextAsTheFlagsSay) {
    // Each case gives the four flags, the text already shown and the text expected after building
    // on it.
    struct Case {
        bool archive, hidden, readOnly, system;
        const char* before;
        const char* after;
    } cases[] = {
        {true, false, false, false, "", "Archive "},
        {false, true, false, true, "", "Hidden System"},
        {true, true, true, true, "", "Archive Hidden ReadOnly System"},
        {false, false, true, false, "Archive ", "Archive ReadOnly "},
        {true, false, false, false, "Archive ReadOnly ", "Archive "},
    };
    for (const Case& c : cases) {
        platform::VersionRecord record;
        record.archive = c.archive;
        record.hidden = c.hidden;
        record.readOnly = c.readOnly;
        record.system = c.system;
        EXPECT_EQ(attributeWords(c.before, record), c.after) << c.after;
    }
    platform::VersionRecord privateOnly;
    privateOnly.privateBuild = true;
    EXPECT_EQ(releaseWords("", privateOnly), "Private Build ");
    platform::VersionRecord all = privateOnly;
    all.preRelease = all.specialBuild = true;
    // The earlier text "old " does not appear in the result; only the words for the set flags do.
    EXPECT_EQ(releaseWords("old ", all), "Pre-Release Private Build Special Build ");
}

TEST(FileTimeTexts, TimeIsLeftOutAtExactlyMidnight) {
    // This test has no fixture, so it sets the locale itself and restores the C locale at its end.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const auto at = [](QTime time) {
        // A local date and time is turned into milliseconds since the epoch to build a FileTime.
        const QDateTime local(QDate(2026, 12, 13), time);
        return std::optional<platform::FileTime>(
            platform::FileTime(std::chrono::milliseconds(local.toMSecsSinceEpoch())));
    };
    // At exactly 00:00 only the short date is shown, with no time part.
    EXPECT_EQ(fileTimeText(at(QTime(0, 0))), "12/13/26");
    // Only the start is checked, so whatever the locale puts after the seconds is not fixed by the
    // test.
    EXPECT_TRUE(fileTimeText(at(QTime(9, 5, 7))).startsWith("12/13/26 9:05:07"));
    // 13 December 2026 is a Sunday; the long date leaves the time of day out.
    EXPECT_EQ(longDateText(at(QTime(9, 5))), "Sunday 13 December 2026");
    EXPECT_EQ(fileTimeText(std::nullopt), "");
    QLocale::setDefault(QLocale::c());
}

class WindowsVersionStep : public MainWindowTest {};

// In 4.00.950 the digit after the first point is 0, which disables Quick Launch; in 4.10.1998 it
// is 1, which enables it.
TEST_F(WindowsVersionStep, TheDigitAfterTheFirstPointDecidesQuickLaunch) {
    struct Case {
        const char* fixture;
        const char* line;
        bool enabled;
    } cases[] = {
        {"user-950/user.exe", "Detected Windows version: 4.00.950, Quick Launch is disabled",
         false},
        {"user-1998/user.exe", "Detected Windows version: 4.10.1998, Quick Launch is enabled",
         true},
    };
    for (const Case& c : cases) {
        // The system file must be in place before start(), because the version is read at startup
        // and reported as the first history line.
        env.tree().file("data/kestrune/system/user.exe", fixture(c.fixture));
        start();
        EXPECT_EQ(historyLines().value(0), c.line);
        EXPECT_EQ(main->quickLaunchItem->isEnabled(), c.enabled);
        // Resetting the window makes the next case start afresh and read its own system file.
        main.reset();
    }
}

TEST_F(WindowsVersionStep, WithoutASystemFileTheRunningSystemIsNamedAndQuickLaunchStays) {
    start();
    EXPECT_TRUE(historyLines().value(0).startsWith("Detected Windows version: "));
    EXPECT_TRUE(historyLines().value(0).endsWith(", Quick Launch is enabled"));
    // With no system file to read, Quick Launch stays enabled.
    EXPECT_TRUE(main->quickLaunchItem->isEnabled());
}
