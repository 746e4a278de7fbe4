#pragma once

#include <QComboBox>

namespace kestrune {

// The command-history list: a drop-down list whose lines can be viewed but
// not typed into. Assistive technology reads it by its own name, with the
// shown line as its value and text, and its lines as the list below it.
//
// The line it shows is its selected text: with the focus, the box takes the
// standard keys of a text field before the window's shortcuts, so Ctrl+C
// copies that line and Ctrl+A selects all of it, rather than adding or
// associating anything.
class HistoryBox : public QComboBox {
    Q_OBJECT
  public:
    explicit HistoryBox(QWidget* parent = nullptr);

  protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    bool takesKey(const QKeyEvent* key) const;
};

}  // namespace kestrune
