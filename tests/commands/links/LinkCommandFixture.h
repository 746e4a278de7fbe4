#pragma once

#include <QString>

#include "commands/links/Shortcuts.h"
#include "support/commands/CommandFixture.h"
#include "support/commands/LinkFixture.h"

namespace kestrune::test {

// The link commands on the test command context.
class LinkCommandTest : public LinkTestOn<CommandTest> {
  protected:
    // The context as a command finds it; the boxes and History so far forgotten.
    // A test that dropped the context (as a user closes the window) gets a new one.
    TestCommandContext& ready() {
        if (!context) context = std::make_unique<TestCommandContext>(env, suite.toStdString());
        env.dialogs().shown.clear();
        forgetHistory();
        return *context;
    }
    bool lastLineSelected() const { return context->selectedLine == context->history.size() - 1; }
    // Runs the item of the Shortcuts menu's Desktop or Quick Launch list with
    // this caption ("&ORBISK", "&Maintenance Program", "&All").
    void putLinks(ShortcutPlace place, const QString& caption);
};

}  // namespace kestrune::test
