#pragma once

#include <QProxyStyle>

namespace kestrune {

// The application's style with the keyboard focus always in view: a button
// that has the focus (a tool-bar button, a tab, a dialog's button) carries a
// frame of the highlight colour, whatever the style draws of its own, and
// other controls draw their focus as after a Tab key, not only once the
// keyboard has moved it. Styles that hide the focus until then (Fusion, the
// Windows styles) would otherwise leave a user guessing where Space goes.
class FocusFrameStyle : public QProxyStyle {
    Q_OBJECT
  public:
    // Over `base`, which it then owns; over the application's style when null.
    explicit FocusFrameStyle(QStyle* base = nullptr);

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;
};

// Puts FocusFrameStyle over the style the application runs with (its
// default, or the one asked for with -style or QT_STYLE_OVERRIDE).
void showKeyboardFocusAlways();

}  // namespace kestrune
