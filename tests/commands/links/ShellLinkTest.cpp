/*
 * Tests ShellLink::write, which saves a link file at linkFile for target with its description. The
 * working directory is taken from the target's folder. Every file lives in a TempTree, and each
 * test sets the fields of one ShellLink member before calling write(). The results are read back
 * through platform::loadShellLink and through the outside reader behind runLnkInfo, and in one
 * test as raw header bytes.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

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
        // The content sets the size the link records. The default is two bytes, "0123456789" gives
        // 10 and "MZ-orbisk" gives 9, as the size checks below expect.
        return tree.file(relative, content);
    }

    test::TempTree tree;
    ShellLink link;
};

}  // namespace

TEST_F(ShellLinkTest, WritesOnlyTheTargetItsDescriptionAndFolderWithANormalWindow) {
    link.target = target("Suite/orbisk.exe");
    // The non-ASCII characters check that the description comes back unchanged.
    link.description = "Orbisk — muziekdatabase 🎵";
    link.linkFile = tree.absolute("Orbisk.lnk");
    link.write();
    const auto data = loadLink(link.linkFile);
    ASSERT_TRUE(data);
    EXPECT_EQ(data->path, link.target.toStdString());
    EXPECT_EQ(data->description, link.description.toStdString());
    // The working directory is the target's folder in native form, with a trailing separator.
    EXPECT_EQ(data->workingDirectory, (tree.folder() + test::native("Suite/")).toStdString());
    EXPECT_EQ(data->arguments, "");
    EXPECT_EQ(data->iconLocation, "");
    EXPECT_EQ(data->iconIndex, 0);
    EXPECT_EQ(data->hotKey, 0);  // no hot key is passed as 0
    // A show command of 1 is the normal window that the test's name asks for.
    EXPECT_EQ(data->showCommand, 1);
    const auto info = test::runLnkInfo(link.linkFile);
    ASSERT_TRUE(info.has("Local path")) << "lnkinfo did not read the link";
    // No icon location is written, so the outside reader has no such field to print.
    EXPECT_FALSE(info.has("Icon location"));
}

TEST_F(ShellLinkTest, EachLinkStartsInItsOwnTargetsFolder) {
    const QString orbisk = target("Suite/orbisk.exe");
    const QString talvano = target("Tools/talvano.exe");
    // One ShellLink object is reused. workingDirectory() follows its current target and keeps
    // nothing from the earlier write.
    link.target = orbisk;
    link.linkFile = tree.absolute("Orbisk.lnk");
    link.write();
    EXPECT_EQ(link.workingDirectory(), tree.folder() + test::native("Suite/"));
    link.target = talvano;
    link.linkFile = tree.absolute("Talvano.lnk");
    link.write();
    EXPECT_EQ(link.workingDirectory(), tree.folder() + test::native("Tools/"));
    EXPECT_EQ(loadLink(tree.absolute("Orbisk.lnk"))->workingDirectory,
              (tree.folder() + test::native("Suite/")).toStdString());
    EXPECT_EQ(loadLink(tree.absolute("Talvano.lnk"))->workingDirectory,
              (tree.folder() + test::native("Tools/")).toStdString());
}

TEST_F(ShellLinkTest, ATargetWithoutAFolderStartsNowhereInParticular) {
    link.linkFile = tree.absolute("Link.lnk");
    // A bare file name has no folder, so both the object and the saved link have an empty working
    // directory.
    link.target = "orbisk.exe";
    link.write();
    EXPECT_EQ(link.workingDirectory(), "");
    EXPECT_EQ(loadLink(link.linkFile)->workingDirectory, "");
}

TEST_F(ShellLinkTest, ReportsALinkThatCannotBeSavedAndCreatesNothing) {
    link.target = target("Suite/orbisk.exe");
    link.linkFile = tree.absolute("Orbisk.lnk");
    // A link saved first, so the test can check that the failing write leaves it in place.
    link.write();
    const QString missing = tree.absolute("No such folder/Talvano.lnk");
    link.linkFile = missing;
    // write() reports failure by throwing platform::Error. Reaching FAIL means nothing was thrown.
    try {
        link.write();
        FAIL() << "no error for " << missing.toStdString();
    } catch (const platform::Error& error) {
        EXPECT_EQ(std::string(error.what()),
                  "Could not save the shortcut file '" + missing.toStdString() + "'.");
    }
    EXPECT_FALSE(QFile::exists(missing));
    // write() does not create the missing parent folder.
    EXPECT_FALSE(QDir(tree.absolute("No such folder")).exists());
    EXPECT_TRUE(QFile::exists(tree.absolute("Orbisk.lnk")));
}

TEST_F(ShellLinkTest, LinksTheTargetInTheLetterCaseOnDisk) {
    const QString onDisk = target("Suite/TALVANO.exe", "0123456789");
    // The target is named in lowercase while the file on disk is in capitals.
    link.target = tree.folder() + "suite/talvano.exe";
    link.linkFile = tree.absolute("Talvano.lnk");
    link.write();
    const auto info = test::runLnkInfo(link.linkFile);
    ASSERT_TRUE(info.has("Local path")) << "lnkinfo did not read the link";
    // Wine's link object records the target as named and without its size.
    if (!test::linkObjectRecordsTargetFacts()) GTEST_SKIP() << "the system's link object does not";
    // Where the link object records target facts, the link holds the capitalised name and the
    // 10-byte size of "0123456789".
    EXPECT_EQ(info["Local path"], onDisk);
    EXPECT_EQ(info["File size"], "10 bytes");
}

// An outside reader sees every field we write.
TEST_F(ShellLinkTest, LnkInfoReadsWhatWriteStored) {
    link.description = "Orbisk — muziekdatabase";
    link.target = target("Suite/orbisk.exe", "MZ-orbisk");
    link.linkFile = tree.absolute("Orbisk.lnk");
    link.write();

    const auto info = test::runLnkInfo(link.linkFile);
    ASSERT_TRUE(info.has("Local path")) << "lnkinfo did not read the link";
    // The path and description must come back exactly as they were set.
    EXPECT_EQ(info["Local path"], link.target);
    EXPECT_EQ(info["Description"], link.description);
    EXPECT_EQ(info["Working directory"], tree.folder() + test::native("Suite/"));
    // Windows' link object keeps an empty string where there are none.
    EXPECT_EQ(info["Command line arguments"], "");
    // Wine's link object records no size of the target.
    if (test::linkObjectRecordsTargetFacts()) {
        EXPECT_EQ(info["File size"], "9 bytes");
    }
    // The show command is checked only where the reader reports it. The byte checks below cover it
    // in every case.
    if (info.reportsShowCommandAndHotKey()) {
        EXPECT_EQ(info["Show Window value"], "0x00000001");
    }
    // Older lnkinfo prints the file size there, so also read the header
    // fields at their published offsets: a normal window, no hot key.
    QFile file(link.linkFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // At least 0x4C bytes means the reads at 0x3C, 0x40 and 0x41 fall inside the file.
    ASSERT_GE(bytes.size(), 0x4C);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0x3C]), 1);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0x40]), 0);
    EXPECT_EQ(static_cast<unsigned char>(bytes[0x41]), 0);
}
