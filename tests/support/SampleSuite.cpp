/*
 * Reads the sample suite's list from a fixture file once and lays each listed PE fixture into a
 * test tree under its suite name.
 */
#include "support/SampleSuite.h"

#include <QFile>
#include <QRegularExpression>

namespace kestrune::test {

const QList<SampleSuiteFile>& sampleSuiteFiles() {
    // Parsed on first call and kept for the process; later calls return the same list.
    static const QList<SampleSuiteFile> files = [] {
        QList<SampleSuiteFile> listed;
        const QString text = QString::fromUtf8(readFixture("sample-suite.txt"));
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            const QStringList fields =
                line.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
            // A line counts only with exactly two whitespace-separated fields and no leading '#':
            // "Bin/a.exe b.exe" gives file Bin/a.exe from fixture pe/b.exe, while blank or
            // three-field lines are skipped.
            if (fields.size() == 2 && !fields[0].startsWith(QLatin1Char('#')))
                listed.append({fields[0], QStringLiteral("pe/") + fields[1]});
        }
        return listed;
    }();
    return files;
}

QStringList laySampleSuite(TempTree& tree, const QString& folder) {
    QStringList paths;
    for (const SampleSuiteFile& file : sampleSuiteFiles()) {
        const QString path =
            tree.file(folder + QLatin1Char('/') + file.file, readFixture(file.fixture));
        QFile read(path);
        // The bytes read are discarded, only the access matters; a file that cannot be opened is
        // still listed.
        if (read.open(QIODevice::ReadOnly)) read.readAll();
        paths << path;
    }
    return paths;
}

}  // namespace kestrune::test
