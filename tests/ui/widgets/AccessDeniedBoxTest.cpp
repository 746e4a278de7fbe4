// The box of a change the user's rights refused: where the system can start
// the program again as administrator, it asks whether to; elsewhere it says
// what was refused.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <optional>

#include "ui/widgets/QtDialogs.h"

using namespace kestrune;

namespace {

const QString kDenied =
    "Kestrune may not change HKEY_LOCAL_MACHINE\\Software\\Nalvor: this needs administrator "
    "rights.";

struct ShownBox {
    QString text;
    QStringList buttons;
};

// Shows the box, reads it and presses the button of `answer` (or closes it).
ShownBox showAndAnswer(QtDialogs& dialogs, QMessageBox::StandardButton answer) {
    ShownBox shown;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown.text = box->text();
        for (QAbstractButton* button : box->buttons()) shown.buttons << button->text();
        if (QAbstractButton* button = box->button(answer))
            button->click();
        else
            box->close();
    });
    dialogs.showAccessDenied(kDenied);
    return shown;
}

}  // namespace

TEST(AccessDeniedBox, OffersToStartAgainAsAdministratorAndStartsOnlyOnYes) {
    const QString offer = kDenied + "\n\nStart Kestrune again as administrator?";
    for (const auto answer : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(answer == QMessageBox::Yes ? "Yes" : "No");
        QtDialogs dialogs;
        dialogs.canRestartAsAdministrator = [] { return true; };
        std::optional<std::string> started;
        dialogs.restartAsAdministrator = [&](const std::string& executable) {
            started = executable;
            return false;  // the user refused the system's own question
        };
        const ShownBox shown = showAndAnswer(dialogs, answer);
        EXPECT_EQ(shown.text, offer);
        EXPECT_EQ(shown.buttons.size(), 2);
        if (answer == QMessageBox::Yes) {
            ASSERT_TRUE(started.has_value());
            EXPECT_EQ(QString::fromStdString(*started),
                      QDir::toNativeSeparators(QCoreApplication::applicationFilePath()));
        } else {
            EXPECT_FALSE(started.has_value());
        }
    }
}

TEST(AccessDeniedBox, WhereNoOneElseCanBeAskedItSaysWhatWasRefused) {
    QtDialogs dialogs;
    dialogs.canRestartAsAdministrator = [] { return false; };
    bool started = false;
    dialogs.restartAsAdministrator = [&](const std::string&) { return started = true; };
    const ShownBox shown = showAndAnswer(dialogs, QMessageBox::Ok);
    EXPECT_EQ(shown.text, kDenied);
    EXPECT_EQ(shown.buttons.size(), 1);
    EXPECT_FALSE(started);
}
