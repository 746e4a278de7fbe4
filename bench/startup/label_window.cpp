// Anchor of the start-up benchmark: a main window of Kestrune's size with a
// menu bar and one label, which pays the font set-up that any window with
// text pays.
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Label window"));
    window.menuBar()->addMenu(QStringLiteral("&File"));
    window.setCentralWidget(new QLabel(QStringLiteral("Sonavel Kestrune Utility")));
    window.resize(626, 385);
    window.show();
    return application.exec();
}
