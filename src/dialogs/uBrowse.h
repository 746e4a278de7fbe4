#pragma once

#include <QDialog>

namespace kestrune {

class TfrmMain;

// The suite-location dialog.
class TfrmBrowse : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmBrowse(TfrmMain& main, QWidget* parent = nullptr);

  private:
    TfrmMain& main_;
};

}  // namespace kestrune
