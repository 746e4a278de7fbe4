// A POSIX folder name need not be UTF-8: the paths built on one keep its
// bytes.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QtEndian>
#include <fstream>

#include "ui/inventory/VersionPanel.h"
#include "ui/links/LinkWindowFixture.h"

using namespace kestrune;
using namespace kestrune::test;

namespace {

using P = ProgramId;
using SuitePathBytes = LinkWindowTest;

}  // namespace

// A folder name that is not UTF-8, below the suite folder: the search keeps
// the bytes it found, the version panel reads the file there and the
// Desktop link points at it; only the tab shows the name changed.
TEST_F(SuitePathBytes, FoundFolderThatIsNotUtf8IsReadAndLinked) {
    const std::string odd = env.tree().folder().toStdString() + "suite/caf\xE9 \xFF/";
    const QByteArray orbisk = readFixture("pe/all-fields/orbisk.exe");
    env.tree().mkdir("suite");
    ASSERT_EQ(::mkdir(odd.c_str(), 0755), 0);
    std::ofstream(odd + "orbisk.exe", std::ios::binary).write(orbisk.constData(), orbisk.size());
    ready();

    EXPECT_EQ(main->programState(P::Orbisk).folder, odd);
    EXPECT_EQ(testAccess(*main).programLocation(P::Orbisk), QString::fromStdString(odd));
    EXPECT_EQ(testAccess(*main).fileVersionText(P::Orbisk), "1.5.0.13");
    VersionPanel* panel = testAccess(*main).versionPanel(P::Orbisk);
    EXPECT_EQ(panel->text(VersionPanel::Value::CompanyName), "Nalvor Société");
    EXPECT_EQ(panel->text(VersionPanel::Value::Attributes), "Archive ");
    EXPECT_FALSE(panel->text(VersionPanel::Value::LastModified).isEmpty());

    trigger({"S&hortcuts", "Put on my Desktop", "&ORBISK"});
    const QString linkFile = desktop() + "/Orbisk.lnk";
    const auto link = readLink(linkFile);
    ASSERT_TRUE(link.has_value());
    EXPECT_EQ(link->path, odd + "orbisk.exe");
    EXPECT_EQ(link->workingDirectory, odd);
    // The header records the size of the file the link points at: the
    // target was found through the bytes of its path.
    const QByteArray bytes = readFile(linkFile);
    ASSERT_GE(bytes.size(), 0x38);
    const auto size = qFromLittleEndian<quint32>(bytes.constData() + 0x34);
    EXPECT_EQ(size, quint32(orbisk.size()));
    EXPECT_EQ(newHistory(), QStringList{"Orbisk program put on desktop"});
}
