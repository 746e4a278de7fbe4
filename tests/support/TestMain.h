#pragma once

#include <gtest/gtest.h>

#include <QByteArray>

#include "support/BackEndFixtures.h"

namespace kestrune::test {

// Every test program's start: the offscreen platform, the scale of a run of
// layout tests, the program under test, then the tests, each isolated. The
// application object is the lowest the program's layer needs.
template <class Application>
int runAllTests(int argc, char** argv) {
    prepareTestProcess();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // A scale of the display for a run of layout tests; named apart from
    // QT_SCALE_FACTOR, which Wine does not pass on.
    if (const QByteArray scale = qgetenv("KESTRUNE_TEST_SCALE_FACTOR"); !scale.isEmpty())
        qputenv("QT_SCALE_FACTOR", scale);
    // The program under test, for tests that read its file or start it.
    if (qEnvironmentVariableIsEmpty("KESTRUNE_EXECUTABLE"))
        qputenv("KESTRUNE_EXECUTABLE", KESTRUNE_EXECUTABLE_PATH);
    Application application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    isolateEachTest();
    return RUN_ALL_TESTS();
}

}  // namespace kestrune::test
