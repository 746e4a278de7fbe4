#include <gtest/gtest.h>

#include <QApplication>

#include "support/BackEndFixtures.h"

int main(int argc, char** argv) {
    kestrune::test::prepareTestProcess();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // A scale of the display for a run of layout tests; named apart from
    // QT_SCALE_FACTOR, which Wine does not pass on.
    if (const QByteArray scale = qgetenv("KESTRUNE_TEST_SCALE_FACTOR"); !scale.isEmpty())
        qputenv("QT_SCALE_FACTOR", scale);
    // The program under test, for tests that read its file or start it.
    if (qEnvironmentVariableIsEmpty("KESTRUNE_EXECUTABLE"))
        qputenv("KESTRUNE_EXECUTABLE", KESTRUNE_EXECUTABLE_PATH);
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    kestrune::test::isolateEachTest();
    return RUN_ALL_TESTS();
}
