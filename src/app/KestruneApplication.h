#pragma once

class QApplication;

namespace kestrune {

// Program start: title, the four windows in their order, the message loop.
int runKestrune(QApplication& application);

}  // namespace kestrune
