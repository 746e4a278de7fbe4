#pragma once

// A whole suite of the PE fixtures, under the names the searches look for,
// each with a version record of its own.

#include <QString>
#include <QStringList>

#include "support/TempTree.h"

namespace kestrune::test {

struct SampleSuiteFile {
    QString file;     // below the suite folder, with '/'
    QString fixture;  // below tests/fixtures
};

// Orbisk, Mirondel, Sleevit, Talvano (in Bin/), Lumeric, Vendrix and Quenta,
// as tests/fixtures/sample-suite.txt lists them for scripts/sample-suite.sh
// too.
const QList<SampleSuiteFile>& sampleSuiteFiles();

// Lays the suite in `folder` of the tree and reads each file once, so that
// later reads leave the access times as they are. The paths written.
QStringList laySampleSuite(TempTree& tree, const QString& folder);

}  // namespace kestrune::test
