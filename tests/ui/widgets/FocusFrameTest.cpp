/*
 * Checks, for every style key Qt's style factory offers, that the application style becomes a
 * FocusFrameStyle wrapping that style and that a button's picture changes when it takes the focus.
 * Each pass sets the style, calls showKeyboardFocusAlways, builds a window of one flat tool button
 * and two push buttons, and compares each button's grab with and without the focus. The style in
 * use before is set again at the end.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QToolButton>
#include <QWidget>

#include "ui/widgets/FocusFrameStyle.h"
#include "ui/widgets/OwnPictures.h"

using namespace kestrune;

namespace {

// Runs pending events ten times, so that a show, activation or focus change has been handled and
// painted before the next grab.
void settle() {
    for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
}

// Where the focus is shows, in every style the program may run with, from
// the start, not only once the Tab key has moved it: on a flat tool-bar
// button and on a dialog's buttons, the default one too.
TEST(FocusFrame, AButtonWithTheFocusLooksOtherwiseInEveryStyle) {
    const QString before = QApplication::style()->name();
    for (const QString& key : QStyleFactory::keys()) {
        SCOPED_TRACE(key.toStdString());
        QApplication::setStyle(key);
        showKeyboardFocusAlways();
        const auto* style = qobject_cast<FocusFrameStyle*>(QApplication::style());
        ASSERT_NE(style, nullptr);
        EXPECT_EQ(style->baseStyle()->name().toLower(), key.toLower());

        QWidget window;
        auto* tool = new QToolButton(&window);
        tool->setAutoRaise(true);
        tool->setIcon(ownIcon(QStringLiteral("glyphs/folder.png")));
        tool->setGeometry(8, 8, 23, 22);
        auto* ok = new QPushButton(QStringLiteral("OK"), &window);
        ok->setDefault(true);
        ok->setGeometry(40, 8, 75, 25);
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), &window);
        cancel->setGeometry(120, 8, 75, 25);
        window.resize(200, 40);
        window.show();
        window.activateWindow();
        settle();
        for (QWidget* button : {static_cast<QWidget*>(tool), static_cast<QWidget*>(ok),
                                static_cast<QWidget*>(cancel)}) {
            SCOPED_TRACE(button->metaObject()->className());
            // The focus is first moved to another button, so the picture without the focus is
            // taken from a button that does not hold it. Cancel's other button is OK; every other
            // button's is Cancel.
            QWidget* other = button == cancel ? static_cast<QWidget*>(ok) : cancel;
            other->setFocus(Qt::OtherFocusReason);
            settle();
            const QImage without = button->grab().toImage();
            button->setFocus(Qt::OtherFocusReason);
            settle();
            ASSERT_TRUE(button->hasFocus());
            EXPECT_NE(button->grab().toImage(), without);
        }
    }
    QApplication::setStyle(before);
}

}  // namespace
