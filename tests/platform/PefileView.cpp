/*
 * Runs a Python script under /usr/bin/python3 on a file, passing the user language as hex digits,
 * and parses the script's output as one JSON object. The byte overload writes the bytes to a
 * temporary file first and reads that file.
 */
#include "PefileView.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include "support/HostTools.h"
#include "support/TempTree.h"

namespace kestrune::test {

QJsonObject pefileView(const QString& path, std::uint16_t userLanguage) {
    const HostRun python = runHostTool(
        "/usr/bin/python3",
        {hostPath(QStringLiteral(KESTRUNE_SOURCE_DIR) + "/tests/platform/pefile_version.py"),
         hostPath(path), QString::number(userLanguage, 16)});
    // A failed run fails the test, but its output is still parsed.
    EXPECT_EQ(python.exitCode, 0);
    return QJsonDocument::fromJson(python.output).object();
}

QJsonObject pefileView(std::span<const std::uint8_t> bytes, std::uint16_t userLanguage) {
    TempTree tree;
    const QString path =
        tree.file("image.exe", QByteArray(reinterpret_cast<const char*>(bytes.data()),
                                          static_cast<qsizetype>(bytes.size())));
    return pefileView(path, userLanguage);
}

}  // namespace kestrune::test
