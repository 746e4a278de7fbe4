#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QToolButton;

namespace kestrune {

class CommandContext;

// The suite-location dialog: shows the suite folder, lets the user pick
// another one, and stores it on OK.
class TfrmBrowse : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmBrowse(CommandContext& context, QWidget* parent = nullptr);

    QLabel* StaticText1 = nullptr;
    QLabel* Label2 = nullptr;  // the folder the dialog works on
    QToolButton* SpeedButton1 = nullptr;
    QPushButton* Button2 = nullptr;  // OK
    QPushButton* Button1 = nullptr;  // Cancel

    void SpeedButton1Click();
    void Button2Click();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void FormActivate();

    CommandContext& context_;
};

}  // namespace kestrune
