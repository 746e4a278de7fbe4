#pragma once

#include <QDialog>

namespace kestrune {

class Services;

// The About window; its computed lines are built once, at creation.
class TfrmAbout : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmAbout(Services& services, QWidget* parent = nullptr);

  private:
    Services& services_;
};

}  // namespace kestrune
