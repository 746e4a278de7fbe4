#pragma once

#include "support/TempTree.h"
#include "support/commands/ScriptedDialogs.h"

namespace kestrune::test {

// An isolated platform with scripted dialogs: what a command or a window
// runs on in a test.
class TestEnvironment : public TestServices {
  public:
    ScriptedDialogs& dialogs() { return dialogs_; }

  private:
    ScriptedDialogs dialogs_;
};

}  // namespace kestrune::test
