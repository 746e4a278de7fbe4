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
    QLabel* Label1 = nullptr;  // "Current Sonavel location:"
    QLabel* Label2 = nullptr;  // the folder the dialog works on
    QToolButton* SpeedButton1 = nullptr;
    QPushButton* Button2 = nullptr;  // OK
    QPushButton* Button1 = nullptr;  // Cancel

    void SpeedButton1Click();
    void Button2Click();

    void setVisible(bool visible) override;

  protected:
    bool event(QEvent* event) override;

  private:
    void FormActivate();
    void fitToTexts();
    // The folder Label2 shows, as bytes: the label's text when the user has
    // not changed it may differ from them (a path need not be UTF-8).
    std::string chosenFolder() const;

    CommandContext& context_;
    std::string shownFolder_;
};

}  // namespace kestrune
