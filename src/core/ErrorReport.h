#pragma once

#include <functional>

namespace kestrune {

class Dialogs;

// The application's general error report: an error that leaves a handler is
// shown in a message box with its text, and the program goes on. Returns
// false when the handler ended with an error.
bool runHandler(Dialogs& dialogs, const std::function<void()>& handler);

}  // namespace kestrune
