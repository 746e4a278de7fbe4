/*
 * Starts the main window on the isolated platform after writing the Software\Nalvor key as the
 * test asks. It then offers helpers that wait for the program searches, set a program's state
 * directly and read the History box. Every helper after start() reaches the window through main,
 * so start() must run first.
 */
#include "support/ui/MainWindowFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>

namespace kestrune::test {

MainWindow& MainWindowTest::start(MakerKey makerKey) {
    // The suite folder is made in the tree only when the test has not set one, and it ends with a
    // separator.
    if (suite.isEmpty()) suite = env.tree().mkdir("suite") + QDir::separator();
    auto& store = env.registry();
    // WithLocation writes suiteBytes when set, else the suite path; WithoutLocation makes the key
    // without a value; Absent writes nothing.
    if (makerKey == MakerKey::WithLocation)
        setStoreString(store, platform::RootKey::LocalMachine, "Software\\Nalvor", "Location",
                       suiteBytes.empty() ? suite.toStdString() : suiteBytes);
    else if (makerKey == MakerKey::WithoutLocation)
        store.createKey(platform::RootKey::LocalMachine, "Software\\Nalvor");
    main = std::make_unique<MainWindow>(env.services(), env.dialogs());
    return *main;
}

bool MainWindowTest::waitForSearches(int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    const auto ended = [this] { return testAccess(*main).inventory().searchesEnded(); };
    // Events are processed in slices of up to 20 ms until the inventory reports the searches ended
    // or the time runs out.
    while (!ended() && timer.elapsed() < timeoutMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Deliver what the finished walks posted.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    return ended();
}

void MainWindowTest::setFound(ProgramId id, const std::string& folder,
                              const std::string& fileVersion) {
    testAccess(*main).setProgramState(id, {ProgramState::Phase::Found, folder, fileVersion});
}

void MainWindowTest::setNotFound(ProgramId id) {
    testAccess(*main).setProgramState(id, {ProgramState::Phase::NotFound, {}, {}});
}

void MainWindowTest::setSearching(ProgramId id) {
    testAccess(*main).setProgramState(id, {});
}

QStringList MainWindowTest::historyLines() const {
    QStringList lines;
    for (int i = 0; i < main->historyBox->count(); ++i) lines << main->historyBox->itemText(i);
    return lines;
}

}  // namespace kestrune::test
