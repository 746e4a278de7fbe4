/*
 * Runs the host's lnkinfo on a link file and turns its printout into a version date and a map of
 * tab-indented "name: value" lines.
 */
#include "support/LnkInfo.h"

#include <QRegularExpression>

#include "support/HostTools.h"

namespace kestrune::test {

LnkInfo runLnkInfo(const QString& linkFile) {
    const HostRun run = runHostTool("lnkinfo", {hostPath(linkFile)});
    LnkInfo info;
    // A tool that cannot run (-1) or fails leaves version 0 and no values.
    if (run.exitCode != 0) return info;
    const QString output = QString::fromUtf8(run.output);
    // The version is the eight digits after "lnkinfo " at the very start of the output; without
    // them it stays 0.
    static const QRegularExpression versionLine(R"(^lnkinfo (\d{8}))");
    const auto version = versionLine.match(output);
    if (version.hasMatch()) info.version = version.captured(1).toInt();
    for (const QString& line : output.split('\n')) {
        const auto colon = line.indexOf(':');
        if (!line.startsWith('\t') || colon < 0) continue;
        QString value = line.mid(colon + 1);
        // The line is split at its first colon, so a value keeps any later colons; only one space
        // after the colon is dropped, and a repeated name keeps its last value.
        if (value.startsWith(' ')) value.remove(0, 1);
        info.values.insert(line.left(colon).trimmed(), value);
    }
    return info;
}

}  // namespace kestrune::test
