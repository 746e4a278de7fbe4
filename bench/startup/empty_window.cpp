// Anchor of the start-up benchmark: an empty main window of Kestrune's size,
// the least any Qt Widgets program pays to appear.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QMainWindow window;
    window.resize(626, 385);
    window.show();
    return application.exec();
}
