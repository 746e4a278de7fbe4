#include "PefileView.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QProcess>

#include "support/TempTree.h"

namespace kestrune::test {

QJsonObject pefileView(const QString& path, std::uint16_t userLanguage) {
    QProcess python;
    python.start("/usr/bin/python3",
                 {QStringLiteral(KESTRUNE_SOURCE_DIR) + "/tests/platform/pefile_version.py", path,
                  QString::number(userLanguage, 16)});
    python.waitForFinished(30000);
    const QByteArray output = python.readAllStandardOutput();
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(output).object();
}

QJsonObject pefileView(std::span<const std::uint8_t> bytes, std::uint16_t userLanguage) {
    TempTree tree;
    const QString path =
        tree.file("image.exe", QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                          static_cast<qsizetype>(bytes.size())));
    return pefileView(path, userLanguage);
}

}  // namespace kestrune::test
