// How soon the list of shell entries shows once the inventory is done: the
// real main window on the suite the environment's store names (bench/
// shell_entries.sh lays it), its searches ended, then the list opened and
// painted, round after round. Prints the median and the slowest round; the
// goal is 100 ms.
//
// Usage: bench_shell_entries [rounds]   (default 21)

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTableWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "core/services/Services.h"
#include "ui/app/MainWindowTestAccess.h"
#include "ui/shellentries/ShellEntriesWindow.h"
#include "ui/widgets/QtDialogs.h"

using namespace kestrune;

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
    Services services(platform::Paths::fromEnvironment(
        QDir::toNativeSeparators(QCoreApplication::applicationFilePath()).toStdString()));
    QtDialogs dialogs;
    MainWindow main(services, dialogs);
    MainWindowTestAccess access(main);
    while (!access.inventory().searchesEnded()) QCoreApplication::processEvents();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();

    std::vector<double> times;
    int rows = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        ShellEntriesWindow list(main, &main);
        list.show();
        list.repaint();
        QCoreApplication::processEvents();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        rows = list.entriesList->rowCount();
    }
    std::sort(times.begin(), times.end());
    std::printf(
        "list of %d shell entries shown after the inventory: median %.1f ms, slowest "
        "%.1f ms over %d rounds (goal: under 100 ms)\n",
        rows, times[times.size() / 2], times.back(), rounds);
    return 0;
}
