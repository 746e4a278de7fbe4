#pragma once

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <memory>
#include <ostream>
#include <vector>

#include "support/SampleSuite.h"
#include "support/ui/MainWindowFixture.h"

namespace kestrune::test {

// The PE fixture each program is installed from: its file in the sample
// suite. With the file version its tab is to show.
struct Installed {
    QString fixture;
    const char* fileVersion;
};

inline Installed fixtureFor(ProgramId id) {
    QString fixture;
    for (const SampleSuiteFile& file : sampleSuiteFiles())
        if (file.file.section('/', -1) == SuiteCatalogue::program(id).executable)
            fixture = file.fixture;
    switch (id) {
        case ProgramId::Orbisk:
            return {fixture, "1.5.0.13"};
        case ProgramId::Mirondel:
            return {fixture, "1.6"};
        case ProgramId::Sleevit:
            return {fixture, "1.1.0.7"};
        case ProgramId::Talvano:
            return {fixture, "2.0.0.1"};
        case ProgramId::Lumeric:
            return {fixture, "4.2.1.0"};
        case ProgramId::Quenta:
            return {fixture, "3.1"};
        case ProgramId::Vendrix:
            return {fixture, "1.2 en"};
        default:
            return {fixture, ""};
    }
}

// Copies the program's fixture to `relative` in the tree; returns its path.
inline QString install(TempTree& tree, ProgramId id, const QString& relative) {
    return tree.file(relative, readFixture(fixtureFor(id).fixture));
}

// Installs the program under its catalogue file name in `folder` (relative).
inline QString installProgram(TempTree& tree, ProgramId id, const QString& folder) {
    return install(tree, id, folder + native("/") + SuiteCatalogue::program(id).executable);
}

// What one search showed while it walked: the location text after each
// folder it entered, in order.
struct ProgressLog {
    QStringList texts;
    qsizetype mark = 0;  // where the texts of the latest run begin
    QStringList sinceMark() const { return texts.mid(mark); }
};

inline std::shared_ptr<ProgressLog> recordProgress(MainWindow& main, ProgramId id) {
    auto log = std::make_shared<ProgressLog>();
    platform::FileGrep& grep = testAccess(main).search(id);
    auto shown = grep.OnDirChange;
    grep.OnDirChange = [&main, id, log, shown](const std::string& folder) {
        shown(folder);
        log->texts << testAccess(main).programLocation(id);
    };
    return log;
}

// Runs one search again to its end inside start: the component's
// synchronous mode, which shows every folder it enters (the window itself
// always searches in the background).
inline void searchSynchronously(MainWindow& main, ProgramId id, const QString& dirs) {
    platform::FileGrep& grep = testAccess(main).search(id);
    grep.ThreadedSearch = false;
    grep.Dirs = dirs.toStdString();
    grep.start();
}

// Installs every suite program in `folder` except the ones listed; Talvano
// in its Bin subfolder under the name the search looks for.
inline void installSuite(TempTree& tree, const QString& folder,
                         const std::vector<ProgramId>& except = {}) {
    for (ProgramId id : SuiteCatalogue::searchStartOrder()) {
        if (std::find(except.begin(), except.end(), id) != except.end()) continue;
        installProgram(tree, id, id == ProgramId::Talvano ? folder + "/Bin" : folder);
    }
}

inline QString searching(const QString& folder) {
    return "Searching in " + folder + "...";
}

inline QString notFound(ProgramId id) {
    return QString::fromLatin1(SuiteCatalogue::program(id).notFoundText);
}

// Whatever the tree holds, every search ends normally: no crash, no hang, no
// error box.
class ProgramSearchBadInput : public MainWindowTest {
  protected:
    void expectCleanEnd() {
        EXPECT_TRUE(waitForSearches());
        for (ProgramId id : SuiteCatalogue::searchStartOrder())
            EXPECT_FALSE(testAccess(*main).search(id).running());
        EXPECT_TRUE(env.dialogs().texts("error").isEmpty());
    }
};

}  // namespace kestrune::test
