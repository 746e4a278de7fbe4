#include "support/TempTree.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace kestrune::test {

TempTree::TempTree() {
    dir_.setAutoRemove(true);
}

QString native(const QString& relative) {
    return QDir::toNativeSeparators(relative);
}

std::string nativeText(const std::string& relative) {
    return native(QString::fromStdString(relative)).toStdString();
}

QString TempTree::path() const {
    return native(dir_.path());
}

QString TempTree::folder() const {
    return path() + QDir::separator();
}

QString TempTree::absolute(const QString& relative) const {
    return native(dir_.filePath(relative));
}

QString TempTree::file(const QString& relative, const QByteArray& content) {
    const QString target = absolute(relative);
    QDir().mkpath(QFileInfo(target).path());
    QFile out(target);
    if (out.open(QIODevice::WriteOnly)) out.write(content);
    return target;
}

QString TempTree::mkdir(const QString& relative) {
    const QString target = absolute(relative);
    QDir().mkpath(target);
    return target;
}

TestServices::TestServices() {
    const QString config = tree_.mkdir("config");
    const QString data = tree_.mkdir("data");
    const QString cache = tree_.mkdir("cache");
    qputenv("XDG_CONFIG_HOME", config.toUtf8());
    qputenv("XDG_DATA_HOME", data.toUtf8());
    qputenv("XDG_CACHE_HOME", cache.toUtf8());
    // Where Windows keeps the update check's files: a folder of its own,
    // so that a file in the XDG cache folder is one too many there.
    qputenv("LOCALAPPDATA", tree_.mkdir("local").toUtf8());
    tree_.mkdir("bin");
    auto paths = platform::Paths::fromEnvironment(
        tree_.absolute("bin/" + QString::fromStdString(platform::ownExecutableName()))
            .toStdString());
    // The Windows-version step reads the test's folder, never the system's;
    // the profile folders are the test's too.
    paths.dataDir = tree_.mkdir("data/kestrune").toStdString();
    paths.systemDir = tree_.mkdir("data/kestrune/system").toStdString();
    services_ = std::make_unique<Services>(paths);
}

QString fixturePath(const QString& relative) {
    return QStringLiteral(KESTRUNE_SOURCE_DIR) + "/tests/fixtures/" + relative;
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray readFixture(const QString& relative) {
    QFile file(fixturePath(relative));
    if (!file.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "cannot read fixture " << file.fileName().toStdString();
        return {};
    }
    return file.readAll();
}

}  // namespace kestrune::test
