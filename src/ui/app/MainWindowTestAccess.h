#pragma once

#include <QList>
#include <QString>

#include "core/inventory/InventoryTestAccess.h"
#include "platform/FileGrep.h"
#include "ui/app/MainWindow.h"

class QDialog;
class QToolButton;

namespace kestrune {

// What tests and benchmarks read of the main window beyond its context and
// its widgets, kept out of the window's public face: the inventory and its
// searches, the tabs' values as they show them, and the other windows put in
// place already made.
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

    Inventory& inventory() const { return window_.inventory_; }
    platform::FileGrep& search(ProgramId id) const {
        return InventoryTestAccess(window_.inventory_).search(id);
    }
    // Puts a program where a search would have, without telling the tabs.
    void setProgramState(ProgramId id, const ProgramState& state) const {
        InventoryTestAccess(window_.inventory_).setState(id, state);
    }
    void showProgramTab(ProgramId id) const { window_.showProgramTab(id); }
    void fillVersionPanel(ProgramId id) const { window_.fillVersionPanel(id); }
    void fillPlayerPanel() const { window_.fillPlayerPanel(); }

  private:
    MainWindow& window_;
};

inline MainWindowTestAccess testAccess(MainWindow& window) {
    return MainWindowTestAccess(window);
}

}  // namespace kestrune
