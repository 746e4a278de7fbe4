#pragma once

// The report on an isolated platform, without a window.

#include <gtest/gtest.h>

#include <QString>

#include "support/RegValues.h"
#include "support/ReportSupport.h"

namespace kestrune::test {

class ReportOnServices : public ::testing::Test {
  protected:
    // `Location` names the suite folder, as the window's start leaves it.
    void storeLocation() {
        setStoreString(env.registry(), platform::RootKey::LocalMachine, "Software\\Nalvor",
                       "Location", suite.toStdString());
    }

    TestServices env;
    QString suite;  // the suite folder, with a trailing separator
};

using ReportTest = ReportTestOn<ReportOnServices>;

}  // namespace kestrune::test
