/*
 * Tests the command that makes a program group under the Programs folder and writes one link for
 * Kestrune plus one for each program found. The ProgramGroup fixture queues answers for the input
 * box and the yes/no question in the test dialogs, then runs makeProgramGroup on the context. Each
 * test then checks the boxes shown, the link files and their targets and descriptions, and the new
 * History lines. The cases cover a new group, a name used again (with Yes or No), other letter
 * case, missing or still-searched programs, Cancel, a Programs folder that is read-only, empty or
 * missing, and folders or links that cannot be made.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "commands/links/LinkCommandFixture.h"
#include "commands/links/ProgramGroup.h"
#include "commands/links/ShellFolders.h"
#include "platform/FileSystem.h"
#include "support/LnkInfo.h"

using namespace kestrune;
using namespace kestrune::test;

namespace {

// Kept in alphabetical order, because EXPECT_EQ compares these lists element by element.
const QStringList kEveryLink{"Kestrune.lnk", "Lumeric.lnk", "Orbisk.lnk", "Quenta.lnk",
                             "Sleevit.lnk",  "Talvano.lnk", "Vendrix.lnk"};

class ProgramGroup : public LinkCommandTest {
  protected:
    // Runs the command with the input box answered by `name` (nothing: Cancel).
    void make(const std::optional<QString>& name, std::optional<bool> continueAnswer = {}) {
        // The first member says whether the box was confirmed. std::nullopt therefore queues
        // {false, ""}, which stands for Cancel.
        env.dialogs().inputAnswers.push_back({name.has_value(), name.value_or(QString())});
        // A yes/no answer is queued only when given, so a test that expects no question passes
        // none.
        if (continueAnswer) env.dialogs().yesNoAnswers.push_back(*continueAnswer);
        run([this] { makeProgramGroup(*context); });
    }
    // Joins with the native separator, as the paths in the command's error messages do.
    QString group(const QString& name) { return programs() + QDir::separator() + name; }
    QString question(const QString& name) {
        return "Group " + name + " already exists.\nContinue in existing group?";
    }
    // Every file and folder below the Programs folder, relative to it.
    // Why the system makes no folder there, in its own words, as the
    // command reports it.
    static QString reasonFolderFails(const QString& folder) {
        // This calls platform::createFolder itself, so it is only used on paths where making the
        // folder fails, and the appended period matches the end of the command's message.
        std::string reason;
        platform::createFolder(folder.toStdString(), reason);
        return QString::fromLocal8Bit(reason.c_str()) + '.';
    }
    // Lists only one level inside each group folder, as "group/name". Hidden entries are included
    // only at the top level. The list is sorted so comparisons do not depend on the order of the
    // directory listing.
    QStringList programsContent() {
        QStringList entries;
        QDir dir(programs());
        for (const QFileInfo& info :
             dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
            entries << info.fileName();
            if (info.isDir())
                for (const QString& inner :
                     QDir(info.filePath()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
                    entries << info.fileName() + "/" + inner;
        }
        entries.sort();
        return entries;
    }
};

}  // namespace

TEST_F(ProgramGroup, DefaultNameMakesTheGroupWithKestruneAndEveryProgramFound) {
    ready();
    placeSuite();
    make(QString("Orbisk"));
    ASSERT_EQ(env.dialogs().shown.size(), 1u);
    const auto& box = env.dialogs().shown.front();
    EXPECT_EQ(box.kind, "input");
    EXPECT_EQ(box.caption, "New group");
    EXPECT_EQ(box.text, "Enter a name for the programgroup:");
    // The input box comes filled with "Orbisk", and the answer queued by make accepts that name.
    EXPECT_EQ(box.value, "Orbisk");
    EXPECT_EQ(linkFiles(group("Orbisk")), kEveryLink);
    // Kestrune's link points at the running executable and is described as "Kestrune program". The
    // program links carry only the program's name.
    const auto kestrune = readLink(group("Orbisk") + "/Kestrune.lnk");
    ASSERT_TRUE(kestrune);
    EXPECT_EQ(QString::fromStdString(kestrune->path), executable());
    EXPECT_EQ(kestrune->description, "Kestrune program");
    const auto quenta = readLink(group("Orbisk") + "/Quenta.lnk");
    ASSERT_TRUE(quenta);
    EXPECT_EQ(QString::fromStdString(quenta->path), suite + "quenta.exe");
    EXPECT_EQ(quenta->description, "Quenta");
    EXPECT_EQ(newHistory(), QStringList{"Orbisk program-group created in Startmenu"});
    EXPECT_TRUE(lastLineSelected());
}

// Each link starts in its own target's folder, although Kestrune's is first.
TEST_F(ProgramGroup, LnkInfoReadsTheGroupLinks) {
    ready();
    placeSuite();
    make(QString("Sonavel suite"));
    const auto kestrune = runLnkInfo(group("Sonavel suite") + "/Kestrune.lnk");
    ASSERT_TRUE(kestrune.has("Local path")) << "lnkinfo did not read the link";
    EXPECT_EQ(kestrune["Local path"], executable());
    EXPECT_EQ(kestrune["Description"], "Kestrune program");
    const auto talvano = runLnkInfo(group("Sonavel suite") + "/Talvano.lnk");
    EXPECT_EQ(talvano["Local path"], folderOf(ProgramId::Talvano) + "talvano.exe");
    EXPECT_EQ(talvano["Working directory"], folderOf(ProgramId::Talvano));
}

TEST_F(ProgramGroup, SameNameAgainAsksAndYesWritesAgain) {
    ready();
    placeSuite();
    make(QString("Orbisk"));
    // Between the two runs, Orbisk moves to another folder and Sleevit goes missing. The second
    // run, answered Yes, must follow both changes.
    const QString moved = env.tree().mkdir("moved") + QDir::separator();
    setFound(ProgramId::Orbisk, moved.toStdString());
    setMissing(ProgramId::Sleevit);
    make(QString("Orbisk"), true);
    ASSERT_EQ(env.dialogs().texts("question"), QStringList{question("Orbisk")});
    EXPECT_EQ(env.dialogs().shown.back().caption, "Confirm");
    EXPECT_EQ(QString::fromStdString(readLink(group("Orbisk") + "/Orbisk.lnk")->path),
              moved + "orbisk.exe");
    // Left from the first run: nothing removes a link.
    EXPECT_EQ(linkFiles(group("Orbisk")), kEveryLink);
    // The second line names the program left out, in the singular form "it was".
    EXPECT_EQ(newHistory(),
              QStringList({"Orbisk program-group created in Startmenu",
                           "Orbisk program-group created in Startmenu, without Sleevit: it was "
                           "not found"}));
}

TEST_F(ProgramGroup, SameNameAgainAndNoChangesNothing) {
    ready();
    placeSuite();
    make(QString("Orbisk"));
    const auto before = readLink(group("Orbisk") + "/Orbisk.lnk");
    // Orbisk is moved but the question is answered No, so the link must still point at the old
    // folder.
    setFound(ProgramId::Orbisk, (env.tree().mkdir("moved") + QDir::separator()).toStdString());
    make(QString("Orbisk"), false);
    EXPECT_EQ(env.dialogs().texts("question"), QStringList{question("Orbisk")});
    EXPECT_EQ(readLink(group("Orbisk") + "/Orbisk.lnk"), before);
    // Only the first run's line: the No answer adds nothing to History.
    EXPECT_EQ(newHistory().size(), 1);
}

// As on Windows, a folder of the same name in other letter case is that group.
TEST_F(ProgramGroup, ExistingGroupInOtherLetterCaseIsTheSameGroup) {
    ready();
    placeSuite();
    programsFolder(env.services());  // seeds the profile
    // The lowercase folder exists before the command runs. The command must find it and write into
    // it instead of making a second folder.
    QDir().mkpath(group("orbisk"));
    make(QString("Orbisk"), true);
    EXPECT_EQ(env.dialogs().texts("question"), QStringList{question("Orbisk")});
    EXPECT_EQ(linkFiles(group("orbisk")), kEveryLink);
    EXPECT_EQ(QDir(programs()).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList{"orbisk"});
}

TEST_F(ProgramGroup, EveryProgramMissingWritesOnlyKestrune) {
    ready();
    // With no program found, only Kestrune's own link is written, since its target is the running
    // executable.
    setAllMissing();
    make(QString("Orbisk"));
    EXPECT_EQ(linkFiles(group("Orbisk")), QStringList{"Kestrune.lnk"});
    // Several missing programs are joined with commas and "and", and the sentence turns plural.
    EXPECT_EQ(newHistory(), QStringList{"Orbisk program-group created in Startmenu, without "
                                        "Orbisk, Sleevit, Talvano, Lumeric, Vendrix and Quenta: "
                                        "they were not found"});
}

// Refused before the box: no group is made that would lack a program only
// because its search has not ended.
TEST_F(ProgramGroup, ProgramStillSearchedIsNamedBeforeAnythingIsAsked) {
    ready();
    placeSuite();
    // Lumeric's search has not ended, so the command must stop before the input box and before
    // touching the Programs folder.
    setSearching(ProgramId::Lumeric);
    make(QString("Orbisk"));
    EXPECT_EQ(env.dialogs().texts("message"), QStringList{"Lumeric is still being searched"});
    EXPECT_TRUE(env.dialogs().texts("input").isEmpty());
    EXPECT_FALSE(QDir(group("Orbisk")).exists());
    EXPECT_TRUE(newHistory().isEmpty());
}

TEST_F(ProgramGroup, CancelWritesNothing) {
    ready();
    placeSuite();
    // Cancel leaves only the input box among the boxes shown, and the Programs folder stays empty.
    make(std::nullopt);
    EXPECT_EQ(env.dialogs().shown.size(), 1u);
    EXPECT_TRUE(programsContent().isEmpty());
    EXPECT_TRUE(newHistory().isEmpty());
}

// A standard user may read the shell folders' key without changing it: the
// group is made where it says.
TEST_F(ProgramGroup, AProgramsFolderTheUserMayOnlyReadIsUsed) {
    // The shell folders point at programs(), and that folder exists before the user store is made
    // read-only. The command then has nothing to write to the store.
    setShellFolders({{"Programs", programs()}});
    QDir().mkpath(programs());
    makeUserStoreReadOnly();
    ready();
    placeSuite();
    make(QString("Orbisk"));
    EXPECT_TRUE(env.dialogs().texts("error").isEmpty());
    EXPECT_EQ(linkFiles(group("Orbisk")),
              QStringList({"Kestrune.lnk", "Lumeric.lnk", "Orbisk.lnk", "Quenta.lnk", "Sleevit.lnk",
                           "Talvano.lnk", "Vendrix.lnk"}));
    EXPECT_EQ(newHistory(), QStringList{"Orbisk program-group created in Startmenu"});
    // Only EXPECT checks come before this, so the store is made writable again even when one of
    // them fails.
    makeUserStoreWritable();
}

TEST_F(ProgramGroup, WithoutAProgramsFolderNothingHappensAtAll) {
    // Each entry prepares a store with no usable Programs folder. Every pass removes the folder
    // first and drops the context, so the next ready() builds a new one.
    const std::vector<std::pair<const char*, std::function<void()>>> stores{
        {"empty value",
         [this] {
             setShellFolders({{"Programs", ""}});
         }},
    };
    for (const auto& [what, prepare] : stores) {
        SCOPED_TRACE(what);
        QDir(programs()).removeRecursively();
        prepare();
        ready();
        make(QString("Orbisk"));
        // Not even the input box is shown when there is no Programs folder.
        EXPECT_TRUE(env.dialogs().shown.empty());
        EXPECT_TRUE(newHistory().isEmpty());
        EXPECT_FALSE(QFileInfo::exists(programs()));
        // The queued name was never used, because no box was shown, so it is cleared before the
        // next pass.
        env.dialogs().inputAnswers.clear();
        context.reset();
    }
}

// A group folder that cannot be made is named with the reason, and nothing is
// written: a name that a Start-menu folder may not hold, a name that is no
// folder of its own, a missing parent, a file in the way.
TEST_F(ProgramGroup, FolderThatCannotBeMadeIsReportedAndNothingWritten) {
    struct Case {
        QString name;
        QString reason;
    };
    const QString forbidden =
        "a group name may not hold any of \\ / : * ? \" < > | or control characters.";
    const QString noName = "the group needs a name of its own.";
#ifdef _WIN32
    // Windows counts the limit in characters and other systems in bytes. The 300 'g' name is 300
    // of either, so the same number goes into the message.
    const QString kTooLong =
        "File name too long: a name here may have at most 255 characters, and this one has %1.";
#else
    const QString kTooLong =
        "File name too long: a name here may have at most 255 bytes, and this one has %1.";
#endif
    ready();
    placeSuite();
    programsFolder(env.services());  // seeds the profile
    // Puts a plain file named "file" in the Programs folder, with its path made relative to the
    // tree's root. The last case then names a group that is in the way.
    env.tree().file(programs().mid(env.tree().folder().size()) + "/file", "not a folder");
    const std::vector<Case> cases{
        {"Sonavel?", forbidden},
        {"Sonavel*", forbidden},
        {"Ja/Nee", forbidden},
        {"a\\b", forbidden},
        {"C:", forbidden},
        {"<x>", forbidden},
        {"\"q\"", forbidden},
        {"pipe|", forbidden},
        {"line\nbreak", forbidden},
        {"", noName},
        {" ", noName},
        {"   ", noName},
        {".", noName},
        {"..", noName},
        {"Missing/../x", forbidden},
        // Longer than a folder name may be: the limit is said with the length.
        {QString(300, 'g'), kTooLong.arg(300)},
        {"file", reasonFolderFails(programs() + QDir::separator() + "file")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        env.dialogs().shown.clear();
        make(c.name, true);
        EXPECT_EQ(env.dialogs().texts("error"),
                  QStringList{"Could not create the program group folder '" + group(c.name) +
                              "': " + c.reason});
        EXPECT_TRUE(env.dialogs().texts("question").isEmpty());
        env.dialogs().yesNoAnswers.clear();
    }
    // After every case only the file remains, so no name made a folder, not even "Missing/../x".
    EXPECT_EQ(programsContent(), QStringList{"file"});
    // Names such as ".." would lead to the folder above Programs, and no link may land there.
    EXPECT_TRUE(linkFiles(programs() + "/..").isEmpty());
    EXPECT_TRUE(newHistory().isEmpty());
}

TEST_F(ProgramGroup, MissingProgramsFolderIsReportedNotTakenForAGroup) {
    ready();
    placeSuite();
    // A Programs folder whose parent folders do not exist either.
    const QString nowhere = env.tree().absolute("nowhere/Programs");
    setShellFolders({{"Programs", nowhere}});
    make(QString("Orbisk"), true);
    const QString group = nowhere + QDir::separator() + "Orbisk";
    EXPECT_EQ(env.dialogs().texts("error"),
              QStringList{"Could not create the program group folder '" + group +
                          "': " + reasonFolderFails(group)});
    EXPECT_TRUE(env.dialogs().texts("question").isEmpty());
    // The command creates neither the missing Programs folder nor its parents.
    EXPECT_FALSE(QFileInfo::exists(nowhere));
    EXPECT_TRUE(newHistory().isEmpty());
}

// A link that cannot be saved ends the command; the links before it stay.
TEST_F(ProgramGroup, LinkThatCannotBeSavedEndsTheCommand) {
    ready();
    placeSuite();
    programsFolder(env.services());  // seeds the profile
    // A folder named Talvano.lnk is in the way of that link's file.
    QDir().mkpath(group("Orbisk") + "/Talvano.lnk");
    make(QString("Orbisk"), true);
    EXPECT_EQ(env.dialogs().texts("error"),
              QStringList{"Could not save the shortcut file '" + group("Orbisk") +
                          QDir::separator() + "Talvano.lnk'."});
    // Links are written in the order Kestrune, Orbisk, Sleevit, Talvano. The failure at Talvano
    // keeps the earlier ones and stops before Lumeric, Vendrix and Quenta.
    EXPECT_EQ(linkFiles(group("Orbisk")),
              QStringList({"Kestrune.lnk", "Orbisk.lnk", "Sleevit.lnk"}));
    EXPECT_TRUE(newHistory().isEmpty());
}
