#pragma once

class QApplication;

namespace kestrune {

// Program start: title, the main window (the other three are made when first
// shown), the message loop.
int runKestrune(QApplication& application);

}  // namespace kestrune
