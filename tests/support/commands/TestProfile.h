#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <string>

#include "platform/ShellLinkFile.h"
#include "support/commands/TestEnvironment.h"

namespace kestrune::test {

// The user's profile on an isolated platform, as the link commands meet it:
// the shell folders' key in the store and the folders it names, inside the
// test's tree.
class TestProfile {
  public:
    explicit TestProfile(TestEnvironment& env) : env_(env) {}

    // A profile whose desktop folder lies inside the test's tree; where the
    // system keeps the shell folders itself, it has them from the start.
    void prepare();
    // The shell folders as a fresh profile has them: the three values, and
    // their folders made (on POSIX by the stand-in profile's own seeding).
    void fresh();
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
    TestEnvironment& env_;
};

}  // namespace kestrune::test
