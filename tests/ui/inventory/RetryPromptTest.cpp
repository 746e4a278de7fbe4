// The real prompt for another search, as the user sees it: each of the seven
// is wide enough for its caption, and names its program in its text too.

#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLabel>
#include <QTimer>

#include "core/inventory/SuiteCatalogue.h"
#include "ui/widgets/QtDialogs.h"

using namespace kestrune;

namespace {

// A title bar shows the window's icon and three buttons beside its text.
constexpr int kTitleBarButtons = 100;

TEST(RetryPrompt, EachBoxIsWideEnoughForItsCaption) {
    QtDialogs dialogs;
    for (ProgramId id : SuiteCatalogue::searchStartOrder()) {
        const QString caption = QString::fromLatin1(SuiteCatalogue::program(id).retryCaption);
        SCOPED_TRACE(caption.toStdString());
        int width = 0, needed = 0;
        QString text;
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            box->adjustSize();
            width = box->width();
            QFont title = box->font();
            title.setBold(true);
            needed = QFontMetrics(title).horizontalAdvance(caption) + kTitleBarButtons;
            text = box->labelText();
            box->reject();
        });
        QString value = "/suite/";
        dialogs.inputQuery(caption, caption + "\nEnter other drive to search again:", value);
        EXPECT_GE(width, needed);
        EXPECT_TRUE(text.startsWith(caption + "\n")) << text.toStdString();
    }
}

}  // namespace
