/*
 * Runs every test under a QApplication, which widget tests need.
 */
#include "support/TestMain.h"

#include <QApplication>

int main(int argc, char** argv) {
    return kestrune::test::runAllTests<QApplication>(argc, argv);
}
