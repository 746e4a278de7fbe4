#pragma once

#include <QLabel>
#include <QString>
#include <functional>

namespace kestrune {

// A value on a panel or a window: drawn as plain text (it comes from files,
// folders, the store or the network), not selectable (Ctrl+C belongs to a
// menu command), copied through its context menu, elided with the whole text
// in its tooltip when it does not fit, and read by assistive technology as
// its caption (accessible name) and its text (value and text).
class ValueLabel : public QLabel {
    Q_OBJECT
  public:
    explicit ValueLabel(const QString& text, QWidget* parent = nullptr);

    // Word-wrapped: the height of all the lines the text needs at `width`,
    // broken as the label breaks them.
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;

    // True when the whole text fits the label as it is laid out.
    bool fits() const;
    // The text as drawn: elided at the right when a one-line text does not
    // fit; a word-wrapped one as its lines, the last one elided.
    QString shownText() const;

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    QStringList wrappedLines(bool* whole = nullptr) const;
};

// A context-menu entry "Copy" on `widget` that puts `value()` on the clipboard.
// It has no shortcut: Ctrl+C is a menu command of the main window.
void addCopyMenu(QWidget* widget, std::function<QString()> value);

// The captions stand a pixel larger than the window texts.
QFont captionFont();

// Captions are drawn in the highlight colour, values in the window's own
// colour; clearing a tab empties exactly the labels that are not captions.
// A caption is as wide as its text: its panel gives it the room.
QLabel* makeCaptionLabel(QWidget* parent, const QString& text, int x, int y);
// A value read by assistive technology under `caption`.
ValueLabel* makeValueLabel(QWidget* parent, const QString& caption, const QString& text, int x,
                           int y, int width = 0);
// A picture that clearing a tab leaves alone.
QLabel* makeImageLabel(QWidget* parent, int size);

bool isCaptionLabel(const QLabel* label);

// A value label without a caption that is seen, and read, only while it
// holds text.
void showOnlyWhenFilled(QLabel* label);
// Sets a value label's text; one shown only when filled follows it.
void setValueLabelText(QLabel* label, const QString& text);

// Empties every value label below `root`; captions and images stay.
void clearValueLabels(QWidget* root);

}  // namespace kestrune
