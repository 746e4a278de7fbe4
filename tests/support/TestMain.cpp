/*
 * Test program entry point, running every test under a QCoreApplication.
 */
#include "support/TestMain.h"

#include <QCoreApplication>

int main(int argc, char** argv) {
    return kestrune::test::runAllTests<QCoreApplication>(argc, argv);
}
