#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/ShellLinkFile.h"
#include "support/ui/MainWindowFixture.h"

namespace kestrune::test {

// A main window whose searches have finished, on a profile whose desktop
// folder lies inside the test's tree. Commands are run through the menus,
// so errors reach the general error report as they do for the user.
class LinkCommandTest : public MainWindowTest {
  protected:
    void SetUp() override;

    // Starts the window and lets the searches end; forgets their boxes.
    MainWindow& ready();
    // Every suite program found: Talvano in a folder of its own, the others
    // in the suite folder.
    void placeSuite();
    void setMissing(ProgramId id);
    void setAllMissing();
    // Folder of a found program, with a trailing separator.
    QString folderOf(ProgramId id);

    // Runs the menu item at the end of `path` ("S&hortcuts", "Put on my Desktop", "&ORBISK").
    void trigger(const QStringList& path);
    // History lines added since ready().
    QStringList newHistory() const;
    bool lastLineSelected() const;

    // The shell folders as a fresh profile has them: the three values, and
    // their folders made (on POSIX by the stand-in profile's own seeding).
    void freshProfile();
    // Replaces the shell-folders key with exactly these values.
    void setShellFolders(const QMap<QString, QString>& values);
    std::string shellFolderValue(const char* name);
    void makeUserStoreReadOnly();
    void makeUserStoreWritable();

    QString desktop();      // the user's desktop folder (not created here)
    QString appData();      // the stand-in profile's AppData folder
    QString quickLaunch();  // below it
    QString programs();     // the stand-in profile's Programs folder
    QString executable();

    static std::optional<platform::ShellLinkData> readLink(const QString& file);
    // The .lnk files in a folder, sorted.
    static QStringList linkFiles(const QString& folder);

  private:
    int historyBase_ = 0;
};

}  // namespace kestrune::test
