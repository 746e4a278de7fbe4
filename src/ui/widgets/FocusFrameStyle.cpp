/*
 * A proxy style that copies the options of focus rects, push buttons, tool buttons and combo boxes
 * with the keyboard-focus flag added, so the base style draws focus it would otherwise hold back.
 * It also draws its own highlight-coloured rectangle over focused push and tool buttons.
 * showKeyboardFocusAlways puts one over the running style and does nothing if one is already
 * there.
 */
#include "ui/widgets/FocusFrameStyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleFactory>
#include <QStyleOption>

namespace kestrune {

namespace {

bool hasFocus(const QStyleOption* option) {
    // A null option counts as unfocused.
    return option && option->state.testFlag(QStyle::State_HasFocus);
}

// A copy of the option that draws as after the keyboard moved the focus.
template <typename Option>
Option asKeyboardFocus(const QStyleOption* option) {
    // Callers check the type with qstyleoption_cast before this, so the cast matches the option.
    Option copy = *static_cast<const Option*>(option);
    // The flag goes on a copy, so the caller's option is left as it was.
    copy.state |= QStyle::State_KeyboardFocusChange;
    return copy;
}

// Inside the button's edge, `inset` pixels in: a tool button's frame lies
// just inside its edge, around its picture; a push button's further in,
// around its text, apart from the outline a style gives the default button.
void drawFocusFrame(QPainter* painter, const QStyleOption& option, int inset) {
    // Saving and restoring keeps this pen, brush and hint from reaching what the style draws next.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(QPen(option.palette.color(QPalette::Highlight), 1));
    painter->setBrush(Qt::NoBrush);
    // A one-pixel stroked rect covers one more pixel to the right and below, hence the extra -1.
    // For example, a 0,0 75x23 button with inset 3 gets QRect(3,3,68,16), stroked from x 3 to 71
    // and y 3 to 19: three pixels in from each edge pixel.
    painter->drawRect(option.rect.adjusted(inset, inset, -inset - 1, -inset - 1));
    painter->restore();
}

}  // namespace

FocusFrameStyle::FocusFrameStyle(QStyle* base) : QProxyStyle(base) {}

void FocusFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                    QPainter* painter, const QWidget* widget) const {
    if (element == PE_FrameFocusRect && qstyleoption_cast<const QStyleOptionFocusRect*>(option)) {
        const auto frame = asKeyboardFocus<QStyleOptionFocusRect>(option);
        return QProxyStyle::drawPrimitive(element, &frame, painter, widget);
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void FocusFrameStyle::drawControl(ControlElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const {
    if (element == CE_PushButton && qstyleoption_cast<const QStyleOptionButton*>(option)) {
        const auto button = asKeyboardFocus<QStyleOptionButton>(option);
        QProxyStyle::drawControl(element, &button, painter, widget);
        // Drawn after the button so it lies on top of the button's face.
        if (hasFocus(option)) drawFocusFrame(painter, button, 3);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void FocusFrameStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                         QPainter* painter, const QWidget* widget) const {
    if (control == CC_ToolButton && qstyleoption_cast<const QStyleOptionToolButton*>(option)) {
        const auto button = asKeyboardFocus<QStyleOptionToolButton>(option);
        QProxyStyle::drawComplexControl(control, &button, painter, widget);
        // A tool button's frame sits one pixel inside its edge.
        if (hasFocus(option)) drawFocusFrame(painter, button, 1);
        return;
    }
    if (control == CC_ComboBox && qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
        const auto box = asKeyboardFocus<QStyleOptionComboBox>(option);
        // Combo boxes get only the flag, without an added frame.
        return QProxyStyle::drawComplexControl(control, &box, painter, widget);
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void showKeyboardFocusAlways() {
    // Wrapping a second time would stack one proxy on another.
    if (qobject_cast<FocusFrameStyle*>(QApplication::style())) return;
    // A fresh style of the running style's name becomes the base, owned by the proxy, rather than
    // the style object that setStyle replaces.
    QStyle* base = QStyleFactory::create(QApplication::style()->name());
    QApplication::setStyle(new FocusFrameStyle(base));
}

}  // namespace kestrune
