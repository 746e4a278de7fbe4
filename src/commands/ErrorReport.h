#pragma once

#include <functional>

namespace kestrune {

class Dialogs;

// The application's general error report: an error that leaves a handler is
// shown in a message box with its text, and the program goes on; a change
// the user's rights did not allow is reported as such (Dialogs::
// showAccessDenied). Returns false when the handler ended with an error.
bool runHandler(Dialogs& dialogs, const std::function<void()>& handler);

}  // namespace kestrune
