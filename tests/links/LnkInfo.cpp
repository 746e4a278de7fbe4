#include "links/LnkInfo.h"

#include <QProcess>
#include <QRegularExpression>

namespace kestrune::test {

LnkInfo runLnkInfo(const QString& linkFile) {
    QProcess process;
    process.start("lnkinfo", {linkFile});
    LnkInfo info;
    if (!process.waitForFinished(10000) || process.exitCode() != 0) return info;
    const QString output = QString::fromUtf8(process.readAllStandardOutput());
    static const QRegularExpression versionLine(R"(^lnkinfo (\d{8}))");
    const auto version = versionLine.match(output);
    if (version.hasMatch()) info.version = version.captured(1).toInt();
    for (const QString& line : output.split('\n')) {
        const auto colon = line.indexOf(':');
        if (!line.startsWith('\t') || colon < 0) continue;
        QString value = line.mid(colon + 1);
        if (value.startsWith(' ')) value.remove(0, 1);
        info.values.insert(line.left(colon).trimmed(), value);
    }
    return info;
}

}  // namespace kestrune::test
