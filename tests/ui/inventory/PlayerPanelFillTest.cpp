/*
 * Checks how the player panel is filled from the MP3 file type's registration: the Play command,
 * or the verb a double click runs, is cut down to a program path, that program's version record
 * and access time fill the upper rows, and a lower block of five settings is either read from an
 * ini file in the player's folder or hidden. The fixture fixes an English (UK) locale so dates
 * compare as text, seeds ClassesRoot through registerPlayer and copies PE fixtures into the temp
 * tree; after start, fillPlayerPanel refills from a changed registry. A parameterised suite covers
 * registrations that lead to no readable file.
 */
#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QLocale>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "support/ui/MainWindowFixture.h"
#include "ui/inventory/PlayerPanel.h"

using namespace kestrune;
using namespace kestrune::test;
using platform::RootKey;
using Value = PlayerPanel::Value;

namespace {

const QString kNoPlayer = "No program associated with MP3-Files on your computer.";
const QString kNotFound = "<player file not found>";
// The form's own blanks before any fill: 7 spaces in the type-description row and 12 in every
// other value row.
const QString kShortBlank(7, ' ');
const QString kLongBlank(12, ' ');

// CRLF line ends as on Windows; its five keys produce the five values expected in the lower block.
const QString kCompleteIni =
    "[Winamp]\r\n"
    "Skin=Bento.wsz\r\n"
    "SkinDir=C:\\Program Files\\Winamp\\Skins\\\r\n"
    "cwd=D:\\Music\\\r\n"
    "[WAV Writing Output Driver]\r\n"
    "config_waveoutdir=D:\\Wave\r\n"
    "[WMA Writing Output Driver]\r\n"
    "config_waveoutdir=D:\\Wma\r\n";

// All twelve rows in panel order, so values()[0] is always the Player row.
constexpr Value kAllValues[] = {
    Value::Player,      Value::TypeDescription, Value::FileVersion,  Value::LegalCopyright,
    Value::ProductName, Value::CompanyName,     Value::LastAccessed, Value::Skin,
    Value::WavFolder,   Value::WmaFolder,       Value::SkinFolder,   Value::LastOpenedFolder,
};

// The lower block's rows in the order the expected lists use: skin, WAV, WMA, skin folder, last
// opened folder.
constexpr Value kWinampValues[] = {Value::Skin, Value::WavFolder, Value::WmaFolder,
                                   Value::SkinFolder, Value::LastOpenedFolder};

}  // namespace

class PlayerPanelFill : public MainWindowTest {
  protected:
    void SetUp() override {
        // A fixed locale makes the long-date text predictable, for example "Monday 1 July 2030".
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedKingdom));
    }
    // Restored after each test so the fixed locale does not leak into other suites.
    void TearDown() override { QLocale::setDefault(QLocale::system()); }

    // Makes `command` the Play command of the MP3 file type.
    void registerPlayer(const std::string& command, const std::string& description = "MP3 File") {
        auto& store = env.registry();
        // .MP3's default value names the class, the class's default is the description, and the
        // command sits under shell\Play\Command.
        setStoreString(store, RootKey::ClassesRoot, ".MP3", "", "mp3file");
        setStoreString(store, RootKey::ClassesRoot, "mp3file", "", description);
        setStoreString(store, RootKey::ClassesRoot, "mp3file\\shell\\Play\\Command", "", command);
    }
    // A copy of a committed PE file, in a folder of its own.
    QString copyPlayer(const QString& fixture, const QString& relative) {
        // Returns the copy's absolute path, which is what the commands and expected Player values
        // use.
        return env.tree().file(relative, readFixture(fixture));
    }
    // Paths in the temp tree may contain spaces, so commands quote them as the registry usually
    // does.
    static std::string quoted(const QString& path) { return "\"" + path.toStdString() + "\""; }

    // Reaches the panel through the main window, so it is valid only after start has run.
    PlayerPanel& panel() const { return *testAccess(*main).playerPanel(); }
    QString value(Value v) const { return panel().text(v); }
    QStringList values() const {
        QStringList texts;
        for (Value v : kAllValues) texts << value(v);
        return texts;
    }
    QStringList winampValues() const {
        QStringList texts;
        for (Value v : kWinampValues) texts << value(v);
        return texts;
    }
};

TEST_F(PlayerPanelFill, PlayCommandIsReducedToThePlayerPath) {
    struct Case {
        const char* command;
        const char* player;
    };
    // Worked example: for C:\Players\play.exe /play "%1" the text is cut at the first %1, the
    // quote before it goes, and trimming leaves C:\Players\play.exe /play; for a quoted path only
    // the text inside the quotes is kept.
    const Case cases[] = {
        // quoted path, switches, quoted file argument
        {R"("C:\Program Files\Winamp\winamp.exe" /ADD /NEW "%1")",
         R"(C:\Program Files\Winamp\winamp.exe)"},
        // an unquoted path keeps its switch, without the trailing blank
        {R"(C:\Players\play.exe /play %1)", R"(C:\Players\play.exe /play)"},
        {R"(C:\Players\play.exe /play "%1")", R"(C:\Players\play.exe /play)"},
        // neither "%1" nor quotes: the whole trimmed text
        {"  C:\\Players\\play.exe -enqueue\t\r\n", "C:\\Players\\play.exe -enqueue"},
        {R"("C:\a b\p.exe")", R"(C:\a b\p.exe)"},
        {R"(""C:\p.exe"" "%1")", R"(C:\p.exe)"},
        // only the first "%1" counts
        {R"(C:\p.exe %1 /x %1)", R"(C:\p.exe)"},
        {"\x01\x1f C:\\p.exe \x7f", "C:\\p.exe \x7f"},
        // nothing left of the command: no program
        {R"("%1")", "No program associated with MP3-Files on your computer."},
        {"", "No program associated with MP3-Files on your computer."},
    };
    start();
    // Line count before the refills, compared at the end to show that filling adds no History
    // line.
    const int lines = main->historyBox->count();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        // Each case overwrites the same three keys and refills, so one start serves every case.
        registerPlayer(c.command);
        testAccess(*main).fillPlayerPanel();
        // fromLatin1 because the expected strings are plain bytes, including the \x7f case.
        EXPECT_EQ(value(Value::Player), QString::fromLatin1(c.player));
        EXPECT_EQ(value(Value::TypeDescription), "MP3 File");
    }
    EXPECT_EQ(main->historyBox->count(), lines);  // the fill logs nothing
    EXPECT_TRUE(env.dialogs().texts("error").isEmpty());
}

// A type that a newer player registered often has no Play verb: the program
// of the verb a double click runs (the one the "shell" key names first, else
// "open") plays the files, and the panel names it beside the type's own
// description. A Play verb still comes first.
TEST_F(PlayerPanelFill, WithoutAPlayVerbTheVerbOfADoubleClickNamesThePlayer) {
    const QString player = copyPlayer("pe/winamp/winamp.exe", "Players/winamp.exe");
    // A second, different PE file: if its path ever shows as the player, the wrong verb's command
    // was chosen.
    const QString other = copyPlayer("pe/all-fields/orbisk.exe", "Players/other.exe");
    const std::string plays = quoted(player) + R"( "%1")";
    const std::string opens = quoted(other) + R"( "%1")";
    struct Case {
        const char* name;
        std::vector<std::pair<std::string, std::string>> keys;  // below the class key
    };
    const Case cases[] = {
        {"open only", {{"shell\\open\\command", plays}}},
        {"open in other capitals", {{"Shell\\Open\\Command", plays}}},
        {"the verb the shell key names",
         {{"shell", "Enqueue"},
          {"shell\\Enqueue\\command", plays},
          {"shell\\open\\command", opens}}},
        {"the first of several named verbs",
         {{"shell", "Enqueue,open"},
          {"shell\\Enqueue\\command", plays},
          {"shell\\open\\command", opens}}},
        {"a named verb that is missing falls back on open",
         {{"shell", "Burn"}, {"shell\\open\\command", plays}}},
        {"Play before open", {{"shell\\Play\\Command", plays}, {"shell\\open\\command", opens}}},
    };
    start();
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets a new class name, so keys left under an earlier case's class cannot
        // affect it.
        const std::string type = "mp3type" + std::to_string(++index);
        auto& store = env.registry();
        setStoreString(store, RootKey::ClassesRoot, ".MP3", "", type);
        setStoreString(store, RootKey::ClassesRoot, type, "", "MP3 audio file");
        for (const auto& [key, text] : c.keys)
            setStoreString(store, RootKey::ClassesRoot, type + "\\" + key, "", text);
        testAccess(*main).fillPlayerPanel();
        // Every case, whatever the route through the verbs, must end at the first copy, its
        // product name and a visible lower block.
        EXPECT_EQ(value(Value::Player), player);
        EXPECT_EQ(value(Value::TypeDescription), "MP3 audio file");
        EXPECT_EQ(value(Value::ProductName), "Classic Winamp Lite");
        EXPECT_TRUE(panel().winampBlockVisible());
    }
    EXPECT_TRUE(env.dialogs().texts("error").isEmpty());
}

TEST_F(PlayerPanelFill, WinampShowsItsFiveSettings) {
    const QString player = copyPlayer("pe/winamp/winamp.exe", "Winamp/winamp.exe");
    // The ini sits beside the player's exe; toLatin1 turns the text into the file's bytes.
    env.tree().file("Winamp/winamp.ini", kCompleteIni.toLatin1());
    registerPlayer(quoted(player) + R"( /ADD "%1")", "Winamp media file");
    start();

    EXPECT_EQ(value(Value::Player), player);
    EXPECT_EQ(value(Value::TypeDescription), "Winamp media file");
    EXPECT_EQ(value(Value::FileVersion), "2, 9, 1, 0");
    EXPECT_EQ(value(Value::LegalCopyright), "Copyright (C) 2001 Brindle Audio");
    EXPECT_EQ(value(Value::CompanyName), "Brindle Audio");
    EXPECT_EQ(value(Value::ProductName), "Classic Winamp Lite");
    // The access time is not controlled here, so the test only requires that some date is shown.
    EXPECT_NE(value(Value::LastAccessed), kNotFound);
    EXPECT_FALSE(value(Value::LastAccessed).trimmed().isEmpty());
    // The WAV and WMA folders gain a note naming their output driver, and folder values keep their
    // trailing backslash.
    EXPECT_EQ(winampValues(), QStringList({
                                  "Bento.wsz",
                                  "D:\\Wave (using WAV output driver)",
                                  "D:\\Wma (using WMA output driver)",
                                  "C:\\Program Files\\Winamp\\Skins\\",
                                  "D:\\Music\\",
                              }));
    EXPECT_TRUE(panel().winampBlockVisible());
    // A non-null pixmap shows an icon was taken from the player file.
    EXPECT_FALSE(panel().image()->pixmap().isNull());
    EXPECT_TRUE(env.dialogs().texts("error").isEmpty());
}

TEST_F(PlayerPanelFill, MissingWinampEntriesShowUnknown) {
    struct Case {
        const char* name;
        const char* ini;  // nullptr: no file
        const char* iniName;
        // Five entries, one per lower-block row.
        QStringList expected;  // skin, WAV, WMA, skin folder, last opened folder
    };
    // An unknown WAV or WMA folder still keeps its driver note.
    const QString wavUnknown = "<unknown> (using WAV output driver)";
    const QString wmaUnknown = "<unknown> (using WMA output driver)";
    const Case cases[] = {
        {"no file",
         nullptr,
         "winamp.ini",
         {"<unknown>", wavUnknown, wmaUnknown, "<unknown>", "<unknown>"}},
        {"one section",
         "[Winamp]\nSkin=Base\ncwd=/music/\n",
         "winamp.ini",
         {"Base", wavUnknown, wmaUnknown, "<unknown>", "/music/"}},
        {"WMA key missing",
         "[WAV Writing Output Driver]\nconfig_waveoutdir=/wav\n"
         "[WMA Writing Output Driver]\nother=1\n",
         "winamp.ini",
         {"<unknown>", "/wav (using WAV output driver)", wmaUnknown, "<unknown>", "<unknown>"}},
        {"name in other case",
         "[winamp]\nskin=Base\n",
         "WINAMP.INI",
         {"Base", wavUnknown, wmaUnknown, "<unknown>", "<unknown>"}},
    };
    start();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The pointer difference is the case's index, so each case gets its own folder and never
        // reads another case's ini.
        const QString folder = QString("case-%1/").arg(&c - cases);
        const QString player = copyPlayer("pe/winamp/winamp.exe", folder + "winamp.exe");
        // A null ini writes no file, so all five rows fall back on unknown.
        if (c.ini) env.tree().file(folder + c.iniName, c.ini);
        registerPlayer(quoted(player) + R"( "%1")");
        testAccess(*main).fillPlayerPanel();
        EXPECT_EQ(winampValues(), c.expected);
        EXPECT_TRUE(panel().winampBlockVisible());
    }
}

TEST_F(PlayerPanelFill, ProductNameInCapitalsHidesTheBlockAndLeavesTheIniUnread) {
    // A fixture whose product name is in capitals: the block is hidden even though a complete ini
    // sits beside it.
    const QString player = copyPlayer("pe/winamp-capitals/winamp.exe", "Winamp/winamp.exe");
    env.tree().file("Winamp/winamp.ini", kCompleteIni.toLatin1());
    registerPlayer(quoted(player) + R"( "%1")");
    start();

    EXPECT_EQ(value(Value::ProductName), "WINAMP Lite");
    EXPECT_EQ(value(Value::FileVersion), "5.0");
    EXPECT_FALSE(panel().winampBlockVisible());
    for (QWidget* widget : panel().winampBlock()) EXPECT_TRUE(widget->isHidden());
    // All five rows keep the 12-space blank, showing the ini was never read.
    EXPECT_EQ(winampValues(), QStringList(5, kLongBlank));
}

TEST_F(PlayerPanelFill, LastAccessIsShownAsALongDate) {
    // A file without a version record still has its times. A date ahead of
    // now is one that reading the file does not move.
    const QString player = env.tree().file("players/tool.exe", "not a program");
    const QDateTime accessed(QDate(2030, 7, 1), QTime(12, 0));
    {
        // Scoped so the file is closed before start reads the player.
        QFile file(player);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        // ASSERT stops the test if the access time cannot be set, since the date below depends on
        // it.
        ASSERT_TRUE(file.setFileTime(accessed, QFileDevice::FileAccessTime));
    }
    registerPlayer(player.toStdString());
    start();

    EXPECT_EQ(value(Value::Player), player);
    EXPECT_EQ(value(Value::LastAccessed), "Monday 1 July 2030");
    // A file with no version record gives empty strings, not the form's blanks.
    EXPECT_EQ(value(Value::FileVersion), "");
    EXPECT_EQ(value(Value::ProductName), "");
    EXPECT_FALSE(panel().winampBlockVisible());
}

TEST_F(PlayerPanelFill, NoMp3KeyChangesOnlyThePlayerValue) {
    const QString player = copyPlayer("pe/winamp-capitals/winamp.exe", "Player/winamp.exe");
    registerPlayer(quoted(player) + R"( "%1")");
    start();
    ASSERT_EQ(value(Value::Player), player);
    const QStringList before = values();
    const bool blockVisible = panel().winampBlockVisible();
    // The pixmap's cacheKey is compared after the refill; the same key means the icon was not
    // replaced.
    const qint64 icon = panel().image()->pixmap().cacheKey();

    ASSERT_EQ(env.registry().deleteKey(RootKey::ClassesRoot, ".MP3"),
              platform::DeleteOutcome::Deleted);
    // Refill with the .MP3 key gone: only the Player row should change.
    testAccess(*main).fillPlayerPanel();

    QStringList expected = before;
    // Index 0 is the Player row, the only value that differs.
    expected[0] = kNoPlayer;
    EXPECT_EQ(values(), expected);
    EXPECT_EQ(panel().winampBlockVisible(), blockVisible);
    EXPECT_EQ(panel().image()->pixmap().cacheKey(), icon);
}

TEST_F(PlayerPanelFill, NoMp3KeyAtStartUpLeavesTheFormAsItWas) {
    start();
    // No registration at all: the Player row says so and every other row keeps the form's blanks,
    // 7 spaces for the description and 12 for the rest.
    QStringList expected = {kNoPlayer, kShortBlank};
    while (expected.size() < 12) expected << kLongBlank;
    EXPECT_EQ(values(), expected);
    EXPECT_TRUE(panel().winampBlockVisible());
    // No icon is loaded when no player was found.
    EXPECT_TRUE(panel().image()->pixmap().isNull());
}

// Registrations that name no readable player: the tab says so and start-up
// goes on without an error box.
struct UnusableCase {
    // Shown as the parameter's test name and by PrintTo.
    const char* name;
    std::function<void(platform::RegistryStore&, TempTree&)> seed;
    // Replaced by the tree's absolute path to players/player.exe before the comparison.
    QString player;  // "@" stands for the file players/player.exe
    QString description;
    QString lastAccessed;
};

void seedString(platform::RegistryStore& store, const std::string& key, const std::string& text) {
    // Writes the key's default (unnamed) value under ClassesRoot.
    setStoreString(store, RootKey::ClassesRoot, key, "", text);
}

void seedPlayCommand(platform::RegistryStore& store, const std::string& command) {
    seedString(store, ".MP3", "mp3file");
    seedString(store, "mp3file", "MP3 File");
    // Same three keys as registerPlayer, usable from the static case table.
    seedString(store, "mp3file\\shell\\Play\\Command", command);
}

// The cases cover a class with no key, a class without verbs, an empty class name whose Play
// command sits at the root's shell key and is not used, a path to a missing file, and an unquoted
// path whose switch stays in it, so it names no file.
const UnusableCase kUnusableCases[] = {
    {"MissingClassKey",
     [](platform::RegistryStore& store, TempTree&) { seedString(store, ".MP3", "mp3file"); },
     kNoPlayer, kShortBlank, kLongBlank},
    {"NoVerbAtAll",
     [](platform::RegistryStore& store, TempTree&) {
         seedString(store, ".MP3", "mp3file");
         seedString(store, "mp3file", "MP3 File");
         seedString(store, "mp3file\\shell", "");
     },
     kNoPlayer, "MP3 File", kLongBlank},
    {"EmptyClassName",
     [](platform::RegistryStore& store, TempTree&) {
         seedString(store, ".MP3", "");
         seedString(store, "shell\\Play\\Command", "/bin/true");
     },
     kNoPlayer, kShortBlank, kLongBlank},
    {"MissingPlayerFile",
     [](platform::RegistryStore& store, TempTree&) {
         seedPlayCommand(store, R"("/no/such/folder/player.exe" "%1")");
     },
     "/no/such/folder/player.exe", "MP3 File", kNotFound},
    {"SwitchLeftInThePath",
     [](platform::RegistryStore& store, TempTree& tree) {
         const QString file = tree.file("players/player.exe", "x");
         seedPlayCommand(store, file.toStdString() + " /play %1");
     },
     "@ /play", "MP3 File", kNotFound},
};

// Lets GoogleTest print the case by its name rather than as raw bytes.
void PrintTo(const UnusableCase& c, std::ostream* out) {
    *out << c.name;
}

// Reuses the locale, helpers and panel access of PlayerPanelFill for each parameter.
class PlayerPanelUnusable : public PlayerPanelFill,
                            public ::testing::WithParamInterface<UnusableCase> {};

TEST_P(PlayerPanelUnusable, ShowsAnUnderstandableTextAndStartUpGoesOn) {
    const UnusableCase& c = GetParam();
    c.seed(env.registry(), env.tree());
    start();
    QString player = c.player;
    player.replace("@", env.tree().absolute("players/player.exe"));
    EXPECT_EQ(value(Value::Player), player);
    EXPECT_EQ(value(Value::TypeDescription), c.description);
    EXPECT_EQ(value(Value::LastAccessed), c.lastAccessed);
    // When a path was found but not its file, the version rows are empty and the lower block
    // hidden; otherwise the form is left as it was and the block stays visible.
    if (c.lastAccessed == kNotFound) {
        EXPECT_EQ(value(Value::FileVersion), "");
        EXPECT_EQ(value(Value::ProductName), "");
        EXPECT_FALSE(panel().winampBlockVisible());
    } else {
        EXPECT_TRUE(panel().winampBlockVisible());
    }
    EXPECT_TRUE(env.dialogs().texts("error").isEmpty());
    // Eleven History lines: the unusable registration adds nothing to History.
    EXPECT_EQ(historyLines().size(), 11);
}

INSTANTIATE_TEST_SUITE_P(Registrations, PlayerPanelUnusable, ::testing::ValuesIn(kUnusableCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A value of another type is a failure like any other: the error report
// shows it and start-up goes on.
TEST_F(PlayerPanelFill, NonTextClassNameIsReportedAndStartUpGoesOn) {
    auto& store = env.registry();
    // The key is created first because setValue writes into an existing key.
    ASSERT_TRUE(store.createKey(RootKey::ClassesRoot, ".MP3"));
    platform::RegValue number;
    number.type = platform::ValueType::DWord;
    number.dword = 7;
    // A DWORD value of 7 as .MP3's default, where the fill expects the class name as text.
    ASSERT_TRUE(store.setValue(RootKey::ClassesRoot, ".MP3", "", number));
    start();
    // The empty value name appears between the quotes of the report.
    EXPECT_EQ(env.dialogs().texts("error"), QStringList{"Invalid data type for ''"});
    EXPECT_EQ(historyLines().size(), 11);
    // The Kestrune tab is still filled, showing start-up went on after the error.
    EXPECT_EQ(testAccess(*main).programLocation(ProgramId::Kestrune),
              QString::fromStdString(env.services().paths().executableFolder()));
}
