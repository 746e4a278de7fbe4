// The README and the manual page name the files the program uses: their
// tables are compared with the paths the program builds, so the words cannot
// drift from what it does.

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QStringList>
#include <map>
#include <set>

#include "core/inventory/ProgramStateView.h"
#include "core/services/Services.h"
#include "core/update/VersionFileFetch.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "support/commands/ScriptedDialogs.h"
#include "ui/update/VersionCheckerWindow.h"

using namespace kestrune;

namespace {

const char* const kXdgVariables[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};

QString sourceFile(const QString& relative) {
    QFile file(QStringLiteral(KESTRUNE_SOURCE_DIR) + "/" + relative);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << relative.toStdString();
    return QString::fromUtf8(file.readAll());
}

// The lines from the one that is `heading` to the next that starts like it.
QStringList section(const QString& text, const QString& heading, const QString& nextStart) {
    const QStringList lines = text.split('\n');
    const qsizetype start = lines.indexOf(heading);
    EXPECT_GE(start, 0) << heading.toStdString();
    QStringList found;
    for (qsizetype i = start + 1; start >= 0 && i < lines.size(); ++i) {
        if (lines[i].startsWith(nextStart)) break;
        found << lines[i];
    }
    return found;
}

// The cells of the table rows of `lines` whose cells are all in backticks
// past the first: {first cell, second cell}.
std::map<QString, QString> backtickedRows(const QStringList& lines, int column) {
    static const QRegularExpression row(R"(^\|\s*(.+?)\s*\|\s*`([^`]+)`\s*\|$)");
    std::map<QString, QString> rows;
    for (const QString& line : lines) {
        const auto match = row.match(line.trimmed());
        if (match.hasMatch()) rows[match.captured(1)] = match.captured(column);
    }
    return rows;
}

// Everything the README's table says lies somewhere: the second column.
std::set<QString> readmeFiles() {
    const auto rows =
        backtickedRows(section(sourceFile("README.md"), "## Where its data lives", "## "), 2);
    std::set<QString> files;
    for (const auto& [what, where] : rows)
        if (!what.startsWith('`')) files.insert(where);
    return files;
}

// Variable -> its default, from the README's second table.
std::map<QString, QString> readmeDefaults() {
    const auto rows =
        backtickedRows(section(sourceFile("README.md"), "## Where its data lives", "## "), 2);
    std::map<QString, QString> defaults;
    for (const auto& [what, where] : rows)
        if (what.startsWith('`')) defaults[QString(what).remove('`')] = where;
    return defaults;
}

std::set<QString> manualFiles() {
    std::set<QString> files;
    for (const QString& line : section(sourceFile("dist/linux/kestrune.1.in"), ".SH FILES", ".SH "))
        if (line.startsWith(".I $")) files.insert(line.mid(3));
    return files;
}

class NoPrograms : public ProgramStateView {
  public:
    const ProgramState& programState(ProgramId) const override { return searching_; }

  private:
    ProgramState searching_;
};

// The files and folders the program uses under these paths.
std::set<QString> programFiles(const platform::Paths& paths) {
    Services services(paths);
    test::ScriptedDialogs dialogs;
    NoPrograms programs;
    VersionCheckerWindow checker(services, dialogs, programs);
    using platform::RootKey;
    return {QString::fromStdString(services.registry().hiveFile(RootKey::LocalMachine)),
            QString::fromStdString(services.registry().hiveFile(RootKey::CurrentUser)),
            QString::fromStdString(paths.dataDir) + "/",
            QString::fromStdString(paths.systemDir) + "/",
            checker.versionFilePath(),
            headerFilePath(services.paths()),
            QString::fromStdString(paths.mendBackupFolder)};
}

// Sets the variables for the test's time and puts back what was there.
class Environment {
  public:
    ~Environment() {
        for (const auto& [name, value] : saved_) {
            if (value.isNull())
                qunsetenv(name.constData());
            else
                qputenv(name.constData(), value);
        }
    }
    void set(const char* name, const QByteArray& value) {
        remember(name);
        qputenv(name, value);
    }
    void unset(const char* name) {
        remember(name);
        qunsetenv(name);
    }

  private:
    void remember(const char* name) {
        if (!saved_.count(name))
            saved_[name] = qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray();
    }
    std::map<QByteArray, QByteArray> saved_;
};

const std::string kExecutable = "/opt/kestrune/bin/kestrune";

}  // namespace

TEST(FileLocations, TheReadmeAndTheManualNameTheFilesTheProgramUses) {
    Environment environment;
    for (const char* name : kXdgVariables) environment.set(name, QByteArray("/") + name);
    std::set<QString> expected;
    for (QString file : programFiles(platform::Paths::fromEnvironment(kExecutable))) {
        for (const char* name : kXdgVariables)
            file.replace(QString("/") + name, QString("$") + name);
        expected.insert(file);
    }
    ASSERT_EQ(expected.size(), 7u);
    EXPECT_EQ(readmeFiles(), expected);
    EXPECT_EQ(manualFiles(), expected);
    // Nothing lies beside the program or in the current folder.
    for (const QString& file : expected)
        EXPECT_TRUE(file.startsWith("$XDG_")) << file.toStdString();
}

TEST(FileLocations, TheDefaultsAreTheOnesTheProgramUses) {
    Environment environment;
    environment.set("HOME", "/home/reader");
    for (const char* name : kXdgVariables) environment.unset(name);
    const platform::Paths paths = platform::Paths::fromEnvironment(kExecutable);
    const std::map<QString, QString> defaults = readmeDefaults();
    ASSERT_EQ(defaults.size(), 3u);
    const auto underHome = [&](const char* name) {
        return QString(defaults.at(name)).replace("~", "/home/reader") + "/kestrune";
    };
    EXPECT_EQ(underHome("XDG_CONFIG_HOME"), QString::fromStdString(paths.configDir));
    EXPECT_EQ(underHome("XDG_DATA_HOME"), QString::fromStdString(paths.dataDir));
    EXPECT_EQ(underHome("XDG_CACHE_HOME") + "/", QString::fromStdString(paths.versionFileFolder));
    const QString manual = sourceFile("dist/linux/kestrune.1.in");
    for (const auto& [name, value] : defaults) {
        EXPECT_TRUE(manual.contains(name)) << name.toStdString();
        EXPECT_TRUE(manual.contains(value)) << value.toStdString();
    }
}

// --help says where the files are, in the same words.
TEST(FileLocations, TheHelpNamesTheSameFolders) {
    const QString help = QString::fromStdString(platform::dataLocationsText());
    for (const char* folder :
         {"$XDG_CONFIG_HOME/kestrune/", "$XDG_DATA_HOME/kestrune/", "$XDG_CACHE_HOME/kestrune/"})
        EXPECT_TRUE(help.contains(folder)) << folder;
    for (const auto& [name, value] : readmeDefaults())
        EXPECT_TRUE(help.contains(value + "/kestrune/")) << value.toStdString();
}
