#include <QApplication>

#include "app/KestruneApplication.h"

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    return kestrune::runKestrune(application);
}
