#include "support/SampleSuite.h"

#include <QFile>

namespace kestrune::test {

const QList<SampleSuiteFile>& sampleSuiteFiles() {
    static const QList<SampleSuiteFile> files{
        {"orbisk.exe", "pe/all-fields/orbisk.exe"},
        {"Mirondel.exe", "pe/flags-outside-mask/mirondel.exe"},
        {"sleevit.exe", "pe/private-build/sleevit.exe"},
        {"Bin/TALVANO.exe", "pe/two-translations/talvano.exe"},
        {"lumeric.exe", "pe/dll64/lumeric.dll"},
        {"Vendrix.exe", "pe/no-translation/sleevit.exe"},
        {"quenta.exe", "pe/unmatched-translation/quenta.exe"},
    };
    return files;
}

QStringList laySampleSuite(TempTree& tree, const QString& folder) {
    QStringList paths;
    for (const SampleSuiteFile& file : sampleSuiteFiles()) {
        const QString path = tree.file(folder + QLatin1Char('/') + QString::fromLatin1(file.file),
                                       readFixture(QString::fromLatin1(file.fixture)));
        QFile read(path);
        if (read.open(QIODevice::ReadOnly)) read.readAll();
        paths << path;
    }
    return paths;
}

}  // namespace kestrune::test
