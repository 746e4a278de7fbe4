#include "platform/qt/Dialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace kestrune {

namespace {

QWidget* activeParent(QWidget* preferred) {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return preferred;
}

}  // namespace

void QtDialogs::showMessage(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok,
                    activeParent(parent_));
    box.exec();
}

bool QtDialogs::askYesNo(const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                    activeParent(parent_));
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

bool QtDialogs::inputQuery(const QString& caption, const QString& prompt, QString& value) {
    QInputDialog dialog(activeParent(parent_));
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(value);
    if (dialog.exec() != QDialog::Accepted) return false;
    value = dialog.textValue();
    return true;
}

bool QtDialogs::browseFolder(QString& folder) {
    const QString chosen =
        QFileDialog::getExistingDirectory(activeParent(parent_), QString(), folder);
    if (chosen.isEmpty()) return false;
    folder = chosen;
    return true;
}

void QtDialogs::showError(const QString& text) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), text, QMessageBox::Ok,
                    activeParent(parent_));
    box.exec();
}

}  // namespace kestrune
