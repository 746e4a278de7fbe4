#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QMetaProperty>

#include "commands/links/ShellLink.h"
#include "platform/Errors.h"
#include "platform/ShellLinkFile.h"
#include "support/BackEndFixtures.h"
#include "support/LnkInfo.h"
#include "support/TempTree.h"

using namespace kestrune;

namespace {

std::optional<platform::ShellLinkData> loadLink(const QString& file) {
    return platform::loadShellLink(file.toStdString());
}

class ShellLinkTest : public ::testing::Test {
  protected:
    // A target that exists, so the link records its size and times.
    QString target(const QString& relative, const QByteArray& content = "MZ") {
        return tree.file(relative, content);
    }

    test::TempTree tree;
    TShellLink link;
};

}  // namespace

TEST(ShellLinkComponent, StartsEmptyWithNormalWindowAndOwner) {
    QObject owner;
    auto* link = new TShellLink(&owner);
    EXPECT_EQ(link->parent(), &owner);
    for (const QString& value : {link->Arguments(), link->Description(), link->IconFile(),
                                 link->LinkFile(), link->ProgramFile(), link->WorkingDirectory()}) {
        EXPECT_TRUE(value.isEmpty());
    }
    EXPECT_EQ(link->IconIndex(), 0u);
    EXPECT_EQ(link->HotKey(), 0);
    EXPECT_EQ(link->WindowState(), TShellLink::wsNormal);
}

TEST(ShellLinkComponent, PublishesItsPropertiesInOrder) {
    const QMetaObject& meta = TShellLink::staticMetaObject;
    QStringList names;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
        names << meta.property(i).name();
    }
    EXPECT_EQ(names, QStringList({"Arguments", "Description", "IconFile", "IconIndex", "HotKey",
                                  "LinkFile", "ProgramFile", "WindowState", "WorkingDirectory"}));
    EXPECT_EQ(meta.property(meta.indexOfProperty("IconIndex")).metaType(),
              QMetaType::fromType<quint32>());
    EXPECT_EQ(meta.property(meta.indexOfProperty("HotKey")).metaType(),
              QMetaType::fromType<quint16>());
    const QMetaEnum states = meta.property(meta.indexOfProperty("WindowState")).enumerator();
    EXPECT_EQ(states.keyToValue("wsNormal"), 0);
    EXPECT_EQ(states.keyToValue("wsMinimized"), 1);
    EXPECT_EQ(states.keyToValue("wsMaximized"), 2);
    EXPECT_GE(meta.indexOfMethod("Write()"), 0);
    EXPECT_GE(meta.indexOfMethod("Read()"), 0);
}

TEST_F(ShellLinkTest, ReadGivesBackEveryPropertyThatWriteStored) {
    link.SetArguments("-db \"Mijn muziek.db\" –fast");
    link.SetDescription("Orbisk — muziekdatabase 🎵");
    link.SetIconFile(target("Suite/icons.dll"));
    link.SetIconIndex(0xFFFFFFFEu);
    link.SetHotKey(0x4000 | 'O');
    link.SetProgramFile(target("Suite/orbisk.exe"));
    link.SetWindowState(TShellLink::wsMaximized);
    link.SetWorkingDirectory(tree.mkdir("Data") + QDir::separator());
    link.SetLinkFile(tree.absolute("Orbisk.lnk"));
    link.Write();

    TShellLink reader;
    reader.SetArguments("stale");
    reader.SetIconFile("stale.ico");
    reader.SetLinkFile(link.LinkFile());
    reader.Read();
    for (const char* name : {"Arguments", "Description", "IconFile", "IconIndex", "HotKey",
                             "LinkFile", "ProgramFile", "WindowState", "WorkingDirectory"}) {
        EXPECT_EQ(reader.property(name), link.property(name)) << name;
    }
}

TEST_F(ShellLinkTest, MapsWindowStateToShowCommandAndBack) {
    const struct {
        TShellLink::TWindowState state;
        int showCommand;
    } cases[] = {
        {TShellLink::wsNormal, 1}, {TShellLink::wsMinimized, 6}, {TShellLink::wsMaximized, 3}};
    link.SetProgramFile(target("Suite/orbisk.exe"));
    link.SetLinkFile(tree.absolute("Orbisk.lnk"));
    for (const auto& c : cases) {
        link.SetWindowState(c.state);
        link.Write();
        EXPECT_EQ(loadLink(link.LinkFile())->showCommand, c.showCommand);
        TShellLink reader;
        reader.SetWindowState(c.state == TShellLink::wsNormal ? TShellLink::wsMaximized
                                                              : TShellLink::wsNormal);
        reader.SetLinkFile(link.LinkFile());
        reader.Read();
        EXPECT_EQ(reader.WindowState(), c.state);
    }
}

TEST_F(ShellLinkTest, ReadLeavesWindowStateForOtherShowCommands) {
    const QString file = tree.absolute("Other.lnk");
    for (const int showCommand : {7, 2, 0, -1}) {
        platform::ShellLinkData data;
        data.path = target("Suite/orbisk.exe").toStdString();
        data.showCommand = showCommand;
        ASSERT_TRUE(platform::saveShellLink(file.toStdString(), data));
        for (const auto state : {TShellLink::wsMinimized, TShellLink::wsMaximized}) {
            link.SetWindowState(state);
            link.SetLinkFile(file);
            link.Read();
            EXPECT_EQ(link.WindowState(), state) << "show command " << showCommand;
            EXPECT_EQ(link.ProgramFile(), target("Suite/orbisk.exe"));
        }
    }
}

TEST_F(ShellLinkTest, WritesNoIconLocationWithoutIconFile) {
    link.SetProgramFile(target("Suite/orbisk.exe"));
    link.SetIconIndex(4);
    link.SetLinkFile(tree.absolute("Orbisk.lnk"));
    link.Write();
    const auto data = loadLink(link.LinkFile());
    ASSERT_TRUE(data);
    EXPECT_EQ(data->iconLocation, "");
    EXPECT_EQ(data->iconIndex, 0);
    EXPECT_EQ(data->hotKey, 0);  // no hot key is passed as 0
    const auto info = test::runLnkInfo(link.LinkFile());
    ASSERT_TRUE(info.has("Local path")) << "lnkinfo did not read the link";
    EXPECT_FALSE(info.has("Icon location"));
}

TEST_F(ShellLinkTest, EachLinkStartsInItsOwnTargetsFolder) {
    const QString orbisk = target("Suite/orbisk.exe");
    const QString talvano = target("Tools/talvano.exe");
    link.SetProgramFile(orbisk);
    link.SetLinkFile(tree.absolute("Orbisk.lnk"));
    link.Write();
    EXPECT_EQ(link.WorkingDirectory(), tree.folder() + test::native("Suite/"));
    link.SetProgramFile(talvano);
    link.SetLinkFile(tree.absolute("Talvano.lnk"));
    link.Write();
    EXPECT_EQ(link.WorkingDirectory(), tree.folder() + test::native("Tools/"));
    EXPECT_EQ(loadLink(tree.absolute("Orbisk.lnk"))->workingDirectory,
              (tree.folder() + test::native("Suite/")).toStdString());
    EXPECT_EQ(loadLink(tree.absolute("Talvano.lnk"))->workingDirectory,
              (tree.folder() + test::native("Tools/")).toStdString());
}

TEST_F(ShellLinkTest, KeepsAWorkingDirectorySetExplicitly) {
    const QString chosen = tree.mkdir("Work") + QDir::separator();
    link.SetWorkingDirectory(chosen);
    for (const QString& program : {target("Suite/orbisk.exe"), target("Tools/talvano.exe")}) {
        link.SetProgramFile(program);
        link.SetLinkFile(tree.absolute("Link.lnk"));
        link.Write();
        EXPECT_EQ(link.WorkingDirectory(), chosen);
        EXPECT_EQ(loadLink(link.LinkFile())->workingDirectory, chosen.toStdString());
    }
}

TEST_F(ShellLinkTest, DerivesTheFolderAgainAfterAProgramWithoutOne) {
    link.SetLinkFile(tree.absolute("Link.lnk"));
    link.SetProgramFile("orbisk.exe");
    link.Write();
    EXPECT_EQ(link.WorkingDirectory(), "");
    EXPECT_EQ(loadLink(link.LinkFile())->workingDirectory, "");
    link.SetProgramFile(target("Suite/orbisk.exe"));
    link.Write();
    EXPECT_EQ(link.WorkingDirectory(), tree.folder() + test::native("Suite/"));
}

TEST_F(ShellLinkTest, ReportsALinkThatCannotBeSavedAndCreatesNothing) {
    link.SetProgramFile(target("Suite/orbisk.exe"));
    link.SetLinkFile(tree.absolute("Orbisk.lnk"));
    link.Write();
    const QString missing = tree.absolute("No such folder/Talvano.lnk");
    link.SetLinkFile(missing);
    try {
        link.Write();
        FAIL() << "no error for " << missing.toStdString();
    } catch (const platform::Error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Could not save the shortcut file '" + missing.toStdString() + "'.");
    }
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_FALSE(QDir(tree.absolute("No such folder")).exists());
    EXPECT_TRUE(QFile::exists(tree.absolute("Orbisk.lnk")));
}

TEST_F(ShellLinkTest, LinksTheTargetInTheLetterCaseOnDisk) {
    const QString onDisk = target("Suite/TALVANO.exe", "0123456789");
    link.SetProgramFile(tree.folder() + "suite/talvano.exe");
    link.SetLinkFile(tree.absolute("Talvano.lnk"));
    link.Write();
    const auto info = test::runLnkInfo(link.LinkFile());
    ASSERT_TRUE(info.has("Local path")) << "lnkinfo did not read the link";
    // Wine's link object records the target as named and without its size.
    if (!test::linkObjectRecordsTargetFacts()) GTEST_SKIP() << "the system's link object does not";
    EXPECT_EQ(info["Local path"], onDisk);
    EXPECT_EQ(info["File size"], "10 bytes");
}

// An outside reader sees every field we set.
TEST_F(ShellLinkTest, LnkInfoReadsWhatWriteStored) {
    link.SetArguments("--open \"Mijn muziek.db\"");
    link.SetDescription("Orbisk — muziekdatabase");
    link.SetIconFile(target("Suite/Ünicode icons.dll"));
    link.SetIconIndex(7);
    link.SetHotKey(0x0641);  // Ctrl+Shift+A in the shell's encoding
    link.SetProgramFile(target("Suite/orbisk.exe", "MZ-orbisk"));
    link.SetWindowState(TShellLink::wsMinimized);
    link.SetLinkFile(tree.absolute("Orbisk.lnk"));
    link.Write();

    const auto info = test::runLnkInfo(link.LinkFile());
    ASSERT_TRUE(info.has("Local path")) << "lnkinfo did not read the link";
    EXPECT_EQ(info["Local path"], link.ProgramFile());
    EXPECT_EQ(info["Description"], link.Description());
    EXPECT_EQ(info["Command line arguments"], link.Arguments());
    EXPECT_EQ(info["Working directory"], tree.folder() + test::native("Suite/"));
    EXPECT_EQ(info["Icon location"], link.IconFile());
    EXPECT_EQ(info["Icon index"], "7");
    // Wine's link object records no size of the target.
    if (test::linkObjectRecordsTargetFacts()) {
        EXPECT_EQ(info["File size"], "9 bytes");
    }
    if (info.reportsShowCommandAndHotKey()) {
        EXPECT_EQ(info["Show Window value"], "0x00000006");
        EXPECT_EQ(info["Hot Key value"], QString::number(0x0641));
    }
    // Older lnkinfo prints the file size there, so also read the header
    // fields at their published offsets.
    QFile file(link.LinkFile());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GE(bytes.size(), 0x4C);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0x3C]), 6);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0x40]), 0x41);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0x41]), 0x06);
}
