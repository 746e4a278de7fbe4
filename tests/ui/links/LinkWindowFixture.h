#pragma once

#include <QStringList>

#include "support/commands/LinkFixture.h"
#include "support/ui/MainWindowFixture.h"

namespace kestrune::test {

// The link commands end to end: a main window whose searches have found the
// suite, its commands run through the menus, so that errors reach the
// general error report as they do for the user.
class LinkWindowTest : public LinkTestOn<MainWindowTest> {
  protected:
    // Starts the window and lets the searches end; forgets their boxes.
    MainWindow& ready();
    // Runs the menu item at the end of `path` ("S&hortcuts", "Put on my Desktop", "&ORBISK").
    void trigger(const QStringList& path);
};

}  // namespace kestrune::test
