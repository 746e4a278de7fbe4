/*
 * Implements TempTree's path and file helpers over its root string, sets up TestServices with XDG,
 * profile and system folders inside one tree, and finds and reads committed fixtures. root_ is
 * taken to end with a separator, which path() strips and folder() puts back. TestServices sets
 * process environment variables before it builds Paths, so the Services object sees only the
 * tree's folders.
 */
#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kestrune::test {

QString native(const QString& relative) {
    return QDir::toNativeSeparators(relative);
}

std::string nativeText(const std::string& relative) {
    return native(QString::fromStdString(relative)).toStdString();
}

QString TempTree::path() const {
    QString path = native(QString::fromStdString(root_));
    // root_ ends with one separator, so chopping one character leaves the bare folder, e.g.
    // "/tmp/t1/" becomes "/tmp/t1".
    path.chop(1);
    return path;
}

QString TempTree::folder() const {
    return path() + QDir::separator();
}

QString TempTree::absolute(const QString& relative) const {
    // An absolute argument only has its separators converted; a relative one is joined to the
    // folder, so "a/b" gives the folder plus "a\b" on Windows.
    return native(QDir::isAbsolutePath(relative) ? relative : folder() + relative);
}

QString TempTree::file(const QString& relative, const QByteArray& content) const {
    const QString target = absolute(relative);
    // Missing parent folders are made first; a file that cannot be opened is left unwritten, yet
    // its path is still returned.
    QDir().mkpath(QFileInfo(target).path());
    QFile out(target);
    if (out.open(QIODevice::WriteOnly)) out.write(content);
    return target;
}

QString TempTree::mkdir(const QString& relative) const {
    const QString target = absolute(relative);
    QDir().mkpath(target);
    return target;
}

std::string TempTree::writeFile(const std::string& relative, const std::string& bytes) const {
    return file(QString::fromStdString(relative), QByteArray::fromStdString(bytes)).toStdString();
}

std::string TempTree::makeFolder(const std::string& relative) const {
    return (mkdir(QString::fromStdString(relative)) + QDir::separator()).toStdString();
}

TestServices::TestServices() {
    // The XDG variables are set before Paths::fromEnvironment reads the environment, so the paths
    // it derives lie inside the tree.
    const QString config = tree_.mkdir("config");
    const QString data = tree_.mkdir("data");
    const QString cache = tree_.mkdir("cache");
    qputenv("XDG_CONFIG_HOME", config.toUtf8());
    qputenv("XDG_DATA_HOME", data.toUtf8());
    qputenv("XDG_CACHE_HOME", cache.toUtf8());
    // Where Windows keeps the update check's files: a folder of its own,
    // so that a file in the XDG cache folder is one too many there.
    qputenv("LOCALAPPDATA", tree_.mkdir("local").toUtf8());
    // The bin folder exists so that the executable path handed to Paths lies in a real folder,
    // though no file is written there.
    tree_.mkdir("bin");
    auto paths = platform::Paths::fromEnvironment(
        tree_.absolute("bin/" + QString::fromStdString(platform::ownExecutableName()))
            .toStdString());
    // The Windows-version step reads the test's folder, never the system's;
    // the profile folders are the test's too.
    paths.dataDir = tree_.mkdir("data/kestrune").toStdString();
    paths.systemDir = tree_.mkdir("data/kestrune/system").toStdString();
    // Services is made last, from the finished paths; services_ is declared after tree_, so it is
    // destroyed before the tree is removed.
    services_ = std::make_unique<Services>(paths);
}

QString fixturePath(const QString& relative) {
    // Joined with '/' whatever the system; fixtureFile converts the result to native separators.
    return QStringLiteral(KESTRUNE_SOURCE_DIR) + "/tests/fixtures/" + relative;
}

std::string fixtureFile(const std::string& relative) {
    return native(fixturePath(QString::fromStdString(relative))).toStdString();
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as empty, the same as an empty file.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

std::string readWholeFile(const std::string& path) {
    return readFile(QString::fromStdString(path)).toStdString();
}

QByteArray readFixture(const QString& relative) {
    const QString path = fixturePath(relative);
    // An unreadable fixture records a non-fatal failure and still returns the empty contents, so
    // the test runs on.
    if (!QFileInfo(path).isReadable())
        ADD_FAILURE() << "cannot read fixture " << path.toStdString();
    return readFile(path);
}

}  // namespace kestrune::test
