// The check reads each shell entry Kestrune makes as Windows reads it and
// tells whether it still names the file the inventory found.

#include <QFile>

#include "commands/links/ProgramGroup.h"
#include "commands/links/Shortcuts.h"
#include "commands/shell/DbAssociation.h"
#include "commands/shell/FolderVerbs.h"
#include "support/commands/ShellEntriesFixture.h"

using namespace kestrune;
using namespace kestrune::test;
using platform::RootKey;

namespace {

const std::string kImportCommand = "Folder\\Shell\\Import in ORBISK\\Command";

// A command text with the places of the test filled in: {found} the file the
// inventory found, {old} an older copy, {gone} a file that does not exist,
// {other} another program's file.
struct CommandCase {
    const char* title;
    std::string text;
    EntryState state;
    const char* reason;  // part of the reason; empty for none
};

std::vector<std::uint8_t> utf16Bytes(const QString& text) {
    std::vector<std::uint8_t> bytes;
    for (const QChar c : text + QChar(0)) {
        bytes.push_back(static_cast<std::uint8_t>(c.unicode() & 0xFF));
        bytes.push_back(static_cast<std::uint8_t>(c.unicode() >> 8));
    }
    return bytes;
}

}  // namespace

class ShellEntryCheck : public ShellEntriesTest {
  protected:
    void SetUp() override {
        ShellEntriesTest::SetUp();
        oldCopy = layCopy("old", "orbisk.exe");
        other = layCopy("tools", "notepad.exe");
    }
    std::string filled(std::string text) {
        const std::pair<const char*, QString> places[] = {
            {"{found}", installed + "orbisk.exe"},
            {"{old}", oldCopy},
            {"{gone}", env.tree().absolute("gone/orbisk.exe")},
            {"{other}", other},
        };
        for (const auto& [mark, path] : places)
            for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark))
                text.replace(at, std::string(mark).size(), path.toStdString());
        return text;
    }
    CheckedEntry importVerb(ClassesScope scope = ClassesScope::Machine) {
        return entry(EntryKind::Verb, "Import in ORBISK", scope);
    }

    QString oldCopy;
    QString other;
};

TEST_F(ShellEntryCheck, CommandTextsAreReadAsWindowsReadsThem) {
    const CommandCase cases[] = {
        {"as the add writes it", R"("{found}" /i "%1")", EntryState::Right, ""},
        {"a blank before the arguments", R"(  "{found}"   /i "%1")", EntryState::Right, ""},
        {"unquoted, the folder's blank included", R"({found} /i "%1")", EntryState::Right, ""},
        {"a file that is gone", R"("{gone}" /i "%1")", EntryState::Stale, "there is no file"},
        {"an older copy", R"("{old}" /i "%1")", EntryState::OtherCopy, "another copy"},
        {"another program", R"("{other}" /i "%1")", EntryState::Foreign, "notepad.exe"},
        {"without its switch", R"("{found}" "%1")", EntryState::OtherCopy, "passes"},
        {"%1 without its quotes", R"("{found}" /i %1)", EntryState::OtherCopy, "passes"},
        {"a quote that is never closed", R"("{found} /i %1)", EntryState::Unreadable, "quote"},
        {"blanks only", "   ", EntryState::Unreadable, "empty"},
        {"40,000 characters", "\"{found}\" /i \"" + std::string(40000, 'x') + "\"",
         EntryState::Unreadable, "32767"},
    };
    for (const CommandCase& c : cases) {
        SCOPED_TRACE(c.title);
        setValueIn(ClassesScope::Machine, kImportCommand, "", textValue(filled(c.text)));
        const CheckedEntry checked = importVerb();
        EXPECT_EQ(checked.state, c.state) << checked.reason.toStdString();
        EXPECT_TRUE(checked.reason.contains(QString::fromLatin1(c.reason)))
            << checked.reason.toStdString();
        EXPECT_EQ(checked.shouldName, (installed + "orbisk.exe").toStdString());
        EXPECT_EQ(checked.needsMending(),
                  c.state == EntryState::Stale || c.state == EntryState::OtherCopy);
    }
}

// REG_EXPAND_SZ, as a shell tool writes it: its variables are expanded.
TEST_F(ShellEntryCheck, AnExpandableCommandIsExpanded) {
    qputenv("KESTRUNE_TEST_SUITE", installed.toUtf8());
    setValueIn(ClassesScope::Machine, kImportCommand, "",
               otherValue(2, utf16Bytes(R"("%KESTRUNE_TEST_SUITE%orbisk.exe" /i "%1")")));
    const CheckedEntry checked = importVerb();
    qunsetenv("KESTRUNE_TEST_SUITE");
    EXPECT_EQ(checked.state, EntryState::Right) << checked.reason.toStdString();
    EXPECT_EQ(checked.names, (installed + "orbisk.exe").toStdString());
}

TEST_F(ShellEntryCheck, AVerbKeyIsJudgedByItsCommand) {
    // Not there at all.
    EXPECT_EQ(importVerb().state, EntryState::Absent);
    // A key without its command starts nothing.
    env.registry().createKey(RootKey::LocalMachine, kClasses + "Folder\\Shell\\Import in ORBISK");
    EXPECT_EQ(importVerb().state, EntryState::Stale);
    // A command that is no text.
    setValueIn(ClassesScope::Machine, kImportCommand, "", binaryValue({1, 2}));
    EXPECT_EQ(importVerb().state, EntryState::Unreadable);
    // A menu text of the shell's own tools beside a right command.
    setValueIn(ClassesScope::Machine, "Folder\\Shell\\Import in ORBISK", "",
               textValue("&Import into Orbisk"));
    setValueIn(ClassesScope::Machine, kImportCommand, "",
               textValue(filled(R"("{found}" /i "%1")")));
    EXPECT_EQ(importVerb().state, EntryState::Right);
}

// What the add commands write is right, verbs, association and links alike.
TEST_F(ShellEntryCheck, WhatTheAddCommandsWriteIsRight) {
    addEveryEntry();

    const auto entries = check();
    int right = 0;
    for (const CheckedEntry& checked : entries) {
        SCOPED_TRACE(checked.entry.what().toStdString());
        if (checked.entry.inRegistry() && checked.entry.scope == ClassesScope::User) {
            EXPECT_EQ(checked.state, EntryState::Absent);
            continue;
        }
        EXPECT_EQ(checked.state, EntryState::Right) << checked.reason.toStdString();
        right += checked.state == EntryState::Right;
    }
    // 3 verbs, the association, 7 links in each of three places, the group.
    EXPECT_EQ(right, 3 + 1 + 3 * 7 + 1);
    EXPECT_EQ(countNeedingMending(entries), 0u);
}

// A program not found leaves nothing to be right: an entry names a file that
// is gone or one that is not the program found.
TEST_F(ShellEntryCheck, AProgramNotFoundMakesItsEntriesStaleOrAnotherCopy) {
    setNotFound(ProgramId::Orbisk);
    setValueIn(ClassesScope::Machine, kImportCommand, "",
               textValue(filled(R"("{found}" /i "%1")")));
    CheckedEntry checked = importVerb();
    EXPECT_EQ(checked.state, EntryState::OtherCopy);
    EXPECT_FALSE(checked.shouldName.has_value());
    EXPECT_FALSE(checked.mendable());
    setValueIn(ClassesScope::Machine, kImportCommand, "", textValue(filled(R"("{gone}" /i "%1")")));
    EXPECT_EQ(importVerb().state, EntryState::Stale);
}

// An entry that names another copy the search found too says so.
TEST_F(ShellEntryCheck, ACopyTheSearchFoundTooIsNamed) {
    ProgramState state = context->programState(ProgramId::Orbisk);
    state.otherCopies = {(env.tree().absolute("old") + QDir::separator()).toStdString()};
    context->setProgramState(ProgramId::Orbisk, state);
    setValueIn(ClassesScope::Machine, kImportCommand, "", textValue(filled(R"("{old}" /i "%1")")));
    const CheckedEntry checked = importVerb();
    EXPECT_EQ(checked.state, EntryState::OtherCopy);
    EXPECT_TRUE(checked.reason.contains("found below the suite folder"))
        << checked.reason.toStdString();
}

TEST_F(ShellEntryCheck, TheDbAssociationIsOrbisksOrAnotherProgramsOrNone) {
    const auto association = [&](ClassesScope scope = ClassesScope::Machine) {
        return entry(EntryKind::Association, ".db", scope);
    };
    EXPECT_EQ(association().state, EntryState::Absent);
    setValueIn(ClassesScope::Machine, ".db", "", textValue(""));
    EXPECT_EQ(association().state, EntryState::Absent);
    setValueIn(ClassesScope::Machine, ".db", "", textValue("Paradox.DB"));
    CheckedEntry checked = association();
    EXPECT_EQ(checked.state, EntryState::Foreign);
    EXPECT_TRUE(checked.reason.contains("Paradox.DB"));
    EXPECT_FALSE(checked.needsMending());

    setValueIn(ClassesScope::Machine, ".db", "", textValue("orbisk_file"));  // any case
    EXPECT_EQ(association().state, EntryState::Stale);  // no class: nothing opens
    setValueIn(ClassesScope::Machine, kDbOpenCommandKey, "",
               textValue(filled(R"("{found}" "%1")")));
    setValueIn(ClassesScope::Machine, kDbIconKey, "", textValue(filled(R"("{found}")")));
    EXPECT_EQ(association().state, EntryState::Right);
    // An icon with its index names the same file.
    setValueIn(ClassesScope::Machine, kDbIconKey, "", textValue(filled(R"("{found}",0)")));
    EXPECT_EQ(association().state, EntryState::Right);
    setValueIn(ClassesScope::Machine, kDbIconKey, "", textValue(filled(R"("{old}")")));
    checked = association();
    EXPECT_EQ(checked.state, EntryState::OtherCopy);
    EXPECT_TRUE(checked.reason.contains("icon"));
    setValueIn(ClassesScope::Machine, kDbOpenCommandKey, "", textValue(filled(R"("{gone}" "%1")")));
    EXPECT_EQ(association().state, EntryState::Stale);

    // The user's ".db" takes the machine's class where it has none of its own.
    setValueIn(ClassesScope::User, ".db", "", textValue("ORBISK_File"));
    EXPECT_EQ(association(ClassesScope::User).state, EntryState::Stale);
}

TEST_F(ShellEntryCheck, LinksAreReadWithTheShellLinkReader) {
    run([&] { putProgramLink(*context, ShortcutPlace::Desktop, linkRows()[0]); });
    const QString link = QDir::toNativeSeparators(desktop() + "/Orbisk.lnk");
    const auto orbisk = [&] { return entry(EntryKind::DesktopLink, "Orbisk.lnk"); };
    EXPECT_EQ(orbisk().state, EntryState::Right);
    EXPECT_EQ(orbisk().entry.file, link.toStdString());

    const auto writeLinkTo = [&](const QString& target, const QString& arguments = {}) {
        platform::ShellLinkData data;
        data.path = target.toStdString();
        data.arguments = arguments.toStdString();
        ASSERT_TRUE(platform::saveShellLink(link.toStdString(), data));
    };
    writeLinkTo(oldCopy);
    EXPECT_EQ(orbisk().state, EntryState::OtherCopy);
    writeLinkTo(env.tree().absolute("gone/orbisk.exe"));
    EXPECT_EQ(orbisk().state, EntryState::Stale);
    writeLinkTo(other);
    EXPECT_EQ(orbisk().state, EntryState::Foreign);
    writeLinkTo(installed + "orbisk.exe", "/safe");
    EXPECT_EQ(orbisk().state, EntryState::OtherCopy);

    // Random bytes, and a folder of the link's name.
    QFile file(link);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    for (int i = 0; i < 4096; ++i) file.putChar(static_cast<char>((i * 7919) & 0xFF));
    file.close();
    CheckedEntry checked = orbisk();
    EXPECT_EQ(checked.state, EntryState::Unreadable);
    EXPECT_TRUE(checked.reason.contains("not a shortcut file"));
    ASSERT_TRUE(QFile::remove(link));
    ASSERT_TRUE(QDir().mkpath(link));
    EXPECT_EQ(orbisk().state, EntryState::Unreadable);
}

// A group is a folder of Programs that holds Kestrune's own link; when the
// suite moves, its links go stale with it.
TEST_F(ShellEntryCheck, AGroupIsFoundByKestrunesLinkAndItsLinksFollowTheSuite) {
    env.dialogs().inputAnswers = {{true, "Music tools"}};
    run([&] { makeProgramGroup(*context); });
    QDir().mkpath(programs() + "/Other program");  // no link of Kestrune's: no group
    auto entries = check();
    const CheckedEntry* group = find(entries, EntryKind::Group, "Music tools");
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->state, EntryState::Right);
    EXPECT_EQ(find(entries, EntryKind::Group, "Other program"), nullptr);

    installAt("Moved Suite");
    ASSERT_TRUE(QDir(env.tree().absolute("Sonavel Suite")).removeRecursively());
    entries = check();
    const CheckedEntry* sleevit = find(entries, EntryKind::GroupLink, "Sleevit.lnk");
    ASSERT_NE(sleevit, nullptr);
    EXPECT_EQ(sleevit->state, EntryState::Stale);
    EXPECT_EQ(sleevit->entry.groupName, "Music tools");
    EXPECT_EQ(sleevit->shouldName, (installed + "sleevit.exe").toStdString());
    // Kestrune's own link did not move.
    EXPECT_EQ(find(entries, EntryKind::GroupLink, "Kestrune.lnk")->state, EntryState::Right);
}

// The user's own entry hides the machine's from this user: where the user
// may not change the machine's, a stale one there needs no mending by them.
TEST_F(ShellEntryCheck, AUsersRightEntryHidesAStaleMachineEntryTheUserMayNotChange) {
    setValueIn(ClassesScope::Machine, kImportCommand, "", textValue(filled(R"("{gone}" /i "%1")")));
    setValueIn(ClassesScope::User, kImportCommand, "", textValue(filled(R"("{found}" /i "%1")")));
    CheckedEntry machine = importVerb();
    EXPECT_EQ(machine.state, EntryState::Stale);
    EXPECT_TRUE(machine.hiddenByUserEntry);
    EXPECT_EQ(machine.mendScope, ClassesScope::Machine);
    EXPECT_TRUE(machine.needsMending());  // who may change it mends it for every user

    makeMachineReadOnly();
    machine = importVerb();
    EXPECT_EQ(machine.mendScope, ClassesScope::User);
    EXPECT_FALSE(machine.needsMending());
    EXPECT_EQ(importVerb(ClassesScope::User).state, EntryState::Right);
}

// The check reads only: not even a missing shell folder is seeded.
TEST_F(ShellEntryCheck, WritesNothing) {
    setShellFolders({});
    setValueIn(ClassesScope::Machine, kImportCommand, "", textValue(filled(R"("{gone}" /i "%1")")));
    const QByteArray machine = hiveBytes(RootKey::LocalMachine);
    const QByteArray user = hiveBytes(RootKey::CurrentUser);
    const auto entries = check();
    EXPECT_EQ(hiveBytes(RootKey::LocalMachine), machine);
    EXPECT_EQ(hiveBytes(RootKey::CurrentUser), user);
    for (const CheckedEntry& checked : entries) EXPECT_TRUE(checked.entry.inRegistry());
}
