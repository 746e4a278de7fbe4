#pragma once

#include <QList>
#include <QString>

#include "ui/app/MainWindow.h"

class QDialog;
class QToolButton;

namespace kestrune {

// What tests and benchmarks read of the main window beyond its context and
// its widgets, kept out of the window's public face: the tabs' values as
// they show them, and the other windows put in place already made.
class MainWindowTestAccess {
  public:
    explicit MainWindowTestAccess(MainWindow& window) : window_(window) {}

    void setWindows(QDialog* about, QDialog* versionChecker, QDialog* browse) {
        window_.setWindows(about, versionChecker, browse);
    }
    QString programLocation(ProgramId id) const { return window_.programLocation(id); }
    QString fileVersionText(ProgramId id) const { return window_.fileVersionText(id); }
    VersionPanel* versionPanel(ProgramId id) const { return window_.versionPanel(id); }
    PlayerPanel* playerPanel() const { return window_.playerPanel(); }
    TabRows* tabRows() const { return window_.tabRows(); }
    QList<QToolButton*> toolButtons() const { return window_.toolButtons(); }

  private:
    MainWindow& window_;
};

inline MainWindowTestAccess testAccess(MainWindow& window) {
    return MainWindowTestAccess(window);
}

}  // namespace kestrune
