// What the system's link object keeps of the paths Kestrune gives it.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "commands/links/LinkCommandFixture.h"
#include "commands/links/ShellLink.h"
#include "platform/Errors.h"

using namespace kestrune;
using namespace kestrune::test;

namespace {

class WindowsLinkPaths : public LinkCommandTest {};

// A folder name of `length` characters.
QString longName(qsizetype length, QChar fill) {
    return QString(length, fill);
}

}  // namespace

// The link object refuses a target longer than it can hold and would save
// the link without one: the command ends with an error that names the
// target, writes no link and no History line.
TEST_F(WindowsLinkPaths, ATargetTheLinkCannotHoldIsAnErrorNotASuccessLine) {
    ready();
    placeSuite();
    // 318 characters up to the folder's end.
    QString folder = suite;
    for (char fill = 'a'; folder.size() < 318; ++fill)
        folder += longName(std::min<qsizetype>(200, 318 - folder.size() - 1), QChar(fill)) +
                  QDir::separator();
    ASSERT_EQ(folder.size(), 318);
    ASSERT_TRUE(QDir().mkpath(folder));
    setFound(ProgramId::Orbisk, folder.toStdString());
    putLinks(ShortcutPlace::Desktop, "&ORBISK");
    const QStringList errors = env.dialogs().texts("error");
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].startsWith("Could not save the shortcut file '" + desktop() +
                                     QDir::separator() + "Orbisk.lnk'.\nThe link's target '" +
                                     folder + "orbisk.exe' cannot be stored in a shortcut."))
        << errors[0].toStdString();
    EXPECT_TRUE(newHistory().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(desktop() + "/Orbisk.lnk"));
}

// A path given with '/' (as Qt's dialogs give them) is kept with '\'.
TEST_F(WindowsLinkPaths, PathsGivenWithSlashesAreKeptWithBackslashes) {
    const QString program = env.tree().file("suite/Bin/orbisk.exe", "MZ");
    const QString linkFile = env.tree().absolute("Orbisk.lnk");
    ShellLink{QDir::fromNativeSeparators(program), {}, QDir::fromNativeSeparators(linkFile)}
        .write();
    const auto written = readLink(linkFile);
    ASSERT_TRUE(written.has_value());
    EXPECT_EQ(QString::fromStdString(written->path), program);
    EXPECT_EQ(QString::fromStdString(written->workingDirectory),
              QFileInfo(program).absolutePath().replace('/', '\\') + '\\');
}
