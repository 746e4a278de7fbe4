#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QToolButton;

namespace kestrune {

class CommandContext;

// The suite-location dialog: shows the suite folder, lets the user pick
// another one, and stores it on OK.
class SuiteLocationDialog : public QDialog {
    Q_OBJECT
  public:
    explicit SuiteLocationDialog(CommandContext& context, QWidget* parent = nullptr);

    QLabel* explanationLabel = nullptr;
    QLabel* locationCaption = nullptr;  // "Current Sonavel location:"
    QLabel* folderLabel = nullptr;      // the folder the dialog works on
    QToolButton* browseButton = nullptr;
    QPushButton* okButton = nullptr;      // OK
    QPushButton* cancelButton = nullptr;  // Cancel

    void browseClicked();
    void okClicked();

    void setVisible(bool visible) override;

  protected:
    bool event(QEvent* event) override;

  private:
    void showSuiteFolder();
    void fitToTexts();
    // The folder folderLabel shows, as bytes: the label's text when the user has
    // not changed it may differ from them (a path need not be UTF-8).
    std::string chosenFolder() const;

    CommandContext& context_;
    std::string shownFolder_;
};

}  // namespace kestrune
