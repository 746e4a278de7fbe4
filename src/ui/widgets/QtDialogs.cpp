#include "ui/widgets/QtDialogs.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <algorithm>

#include "core/services/Text.h"

namespace kestrune {

namespace {

QWidget* activeParent(QWidget* preferred) {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    return preferred;
}

// The widest word a box shows whole: a box wraps its text at about half the
// screen, at most 500 pixels, beside its icon.
int widestWord(const QWidget& box) {
    const QScreen* screen = box.screen() ? box.screen() : QGuiApplication::primaryScreen();
    const int screenWidth = screen ? screen->availableGeometry().width() : 1024;
    return std::min(screenWidth / 2, 500) - 140;
}

// A word no line of the box can hold (a long name or path) would be cut at
// its edge: it is elided in the middle, so both its ends stay in view, a
// closing quote too. Blanks and line breaks stay as they are.
QString withLongWordsElided(const QString& text, const QFontMetrics& metrics, int width) {
    QString shown;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = start;
        const bool blank = text.at(start).isSpace();
        while (end < text.size() && text.at(end).isSpace() == blank) ++end;
        const QString part = text.mid(start, end - start);
        shown += !blank && metrics.horizontalAdvance(part) > width
                     ? metrics.elidedText(part, Qt::ElideMiddle, width)
                     : part;
        start = end;
    }
    return shown;
}

// Shows `label`'s text with its long words elided; the whole text is its
// tooltip, read literally, and what a screen reader reads.
void elideLongWords(QLabel* label, const QWidget& box) {
    if (!label) return;
    const QString whole = label->text();
    const QString shown = withLongWordsElided(whole, label->fontMetrics(), widestWord(box));
    if (shown == whole) return;
    label->setText(shown);
    label->setToolTip(Qt::convertFromPlainText(whole, Qt::WhiteSpacePre));
    label->setAccessibleName(whole);
}

// Message texts carry folders, file contents and server answers: never markup.
int execPlain(QMessageBox& box) {
    box.setTextFormat(Qt::PlainText);
    elideLongWords(box.findChild<QLabel*>(QStringLiteral("qt_msgbox_label")), box);
    return box.exec();
}

// Room in a title bar beside its text: the window's icon and its buttons.
constexpr int kTitleBarExtras = 160;

// Wide enough that a window manager need not cut the caption; title bars
// often use a bold font, up to a quarter wider than the window's.
int widthForCaption(const QWidget& window, const QString& caption) {
    const int text = window.fontMetrics().horizontalAdvance(caption);
    return text + text / 4 + kTitleBarExtras;
}

}  // namespace

void QtDialogs::showMessage(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, QApplication::applicationName(), text, QMessageBox::Ok,
                    activeParent(parent_));
    execPlain(box);
}

bool QtDialogs::askYesNo(const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                    activeParent(parent_));
    box.setDefaultButton(QMessageBox::Yes);
    return execPlain(box) == QMessageBox::Yes;
}

bool QtDialogs::inputQuery(const QString& caption, const QString& prompt, QString& value) {
    QInputDialog dialog(activeParent(parent_));
    dialog.setWindowTitle(caption);
    dialog.setLabelText(prompt);
    dialog.setTextValue(value);
    // The dialog's layout sets its size: the prompt widens it.
    for (QLabel* label : dialog.findChildren<QLabel*>()) {
        label->setTextFormat(Qt::PlainText);
        label->setMinimumWidth(widthForCaption(dialog, caption));
        elideLongWords(label, dialog);
    }
    if (dialog.exec() != QDialog::Accepted) return false;
    value = dialog.textValue();
    return true;
}

bool QtDialogs::browseFolder(QString& folder) {
    const QString chosen =
        QFileDialog::getExistingDirectory(activeParent(parent_), QString(), folder);
    if (chosen.isEmpty()) return false;
    // Qt's dialog gives '/' on every system; Windows keeps paths with '\\'.
    folder = QDir::toNativeSeparators(chosen);
    return true;
}

void QtDialogs::showError(const QString& text) {
    QMessageBox box(QMessageBox::Critical, QApplication::applicationName(), text, QMessageBox::Ok,
                    activeParent(parent_));
    execPlain(box);
}

void QtDialogs::showAccessDenied(const QString& text) {
    if (!canRestartAsAdministrator()) {
        showError(text);
        return;
    }
    QMessageBox box(QMessageBox::Warning, QApplication::applicationName(),
                    text + QStringLiteral("\n\nStart Kestrune again as administrator?"),
                    QMessageBox::Yes | QMessageBox::No, activeParent(parent_));
    box.setDefaultButton(QMessageBox::No);
    if (execPlain(box) != QMessageBox::Yes) return;
    const QString self = QDir::toNativeSeparators(QCoreApplication::applicationFilePath());
    // The new one takes over; this one ends unless the user refused.
    if (restartAsAdministrator(pathFromQt(self))) QCoreApplication::quit();
}

}  // namespace kestrune
