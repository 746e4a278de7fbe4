#pragma once

#include <gtest/gtest.h>

#include <QWidget>

namespace kestrune::test {

// A fixed-size dialog asks its window manager for no minimise or maximise
// button, and for a close button only where it has a close box.
inline void expectFixedDialogFrame(const QWidget& window, bool closeBox) {
    const Qt::WindowFlags flags = window.windowFlags();
    // Only the buttons named here: none are added by default.
    EXPECT_TRUE(flags & Qt::CustomizeWindowHint);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_TRUE(flags & Qt::MSWindowsFixedSizeDialogHint);
    EXPECT_FALSE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_FALSE(flags & Qt::WindowContextHelpButtonHint);
    EXPECT_EQ(bool(flags & Qt::WindowCloseButtonHint), closeBox);
    EXPECT_EQ(window.minimumSize(), window.maximumSize());
}

}  // namespace kestrune::test
