#pragma once

class QApplication;

namespace kestrune {

class Dialogs;
class MainWindow;
class Services;
class VersionCheckerWindow;

// The Version Checker of the main window: a child of it, whose checks each
// leave their line in its History.
VersionCheckerWindow* makeVersionChecker(Services& services, Dialogs& dialogs, MainWindow& main);

// Program start: title, the main window (the other three are made when first
// shown), the message loop.
int runKestrune(QApplication& application);

}  // namespace kestrune
