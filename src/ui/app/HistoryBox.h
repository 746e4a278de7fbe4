#pragma once

#include <QComboBox>

namespace kestrune {

// The command-history list: a drop-down list whose lines can be viewed but
// not typed into. Assistive technology reads it by its own name, with the
// shown line as its value and text, and its lines as the list below it.
class HistoryBox : public QComboBox {
    Q_OBJECT
  public:
    explicit HistoryBox(QWidget* parent = nullptr);
};

}  // namespace kestrune
