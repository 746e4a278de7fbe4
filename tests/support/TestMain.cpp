#include <gtest/gtest.h>

#include <QApplication>

#include "support/BackEndFixtures.h"

int main(int argc, char** argv) {
    kestrune::test::prepareTestProcess();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The program under test, for tests that read its file or start it.
    if (qEnvironmentVariableIsEmpty("KESTRUNE_EXECUTABLE"))
        qputenv("KESTRUNE_EXECUTABLE", KESTRUNE_EXECUTABLE_PATH);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    kestrune::test::isolateEachTest();
    return RUN_ALL_TESTS();
}
