#pragma once

#include <QMainWindow>

namespace kestrune {

class Services;

class TfrmMain : public QMainWindow {
    Q_OBJECT
  public:
    explicit TfrmMain(Services& services, QWidget* parent = nullptr);

  private:
    Services& services_;
};

}  // namespace kestrune
