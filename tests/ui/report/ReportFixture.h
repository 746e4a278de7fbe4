#pragma once

// A laid sample suite read both by the main window and by the report.

#include "support/ReportSupport.h"
#include "support/ui/MainWindowFixture.h"

namespace kestrune::test {

using ReportTest = ReportTestOn<MainWindowTest>;

}  // namespace kestrune::test
