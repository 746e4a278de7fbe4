#pragma once

#include <QDialog>
#include <QLabel>
#include <QLocale>
#include <optional>

#include "platform/SystemInfo.h"

class QFrame;
class QPushButton;

namespace kestrune {

class Dialogs;
class Services;

// A label that hands its text to the system to open when clicked.
class LinkLabel : public QLabel {
    Q_OBJECT
  public:
    LinkLabel(const QString& text, Services& services, QWidget* parent);
    void setLinkColour(const QColor& colour);
    void place(const QRect& designed);
    QColor linkColour() const;
    // Opens the address; a label the system cannot open stops acting as a link.
    void open();

  protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    Services& services_;
};

// The four computed lines of the About window. A line left out because an
// earlier one failed keeps the window's designed text.
struct AboutLines {
    std::optional<QString> os, registration, machine;
    std::optional<QString> version;
};

// The About window. Its computed lines are built once: by the window as it is
// made, or before, as the program starts, when the window is made on first
// use.
class AboutWindow : public QDialog {
    Q_OBJECT
  public:
    AboutWindow(Services& services, Dialogs& dialogs, QWidget* parent = nullptr,
                const platform::SystemInfo& system = platform::SystemInfo::current());
    AboutWindow(Services& services, const AboutLines& lines, QWidget* parent);

    // Builds the lines in their order; an error ends the building at its step
    // and goes to the application's error report.
    static AboutLines buildLines(
        Services& services, Dialogs& dialogs,
        const platform::SystemInfo& system = platform::SystemInfo::current());

    QLabel* pictureLabel = nullptr;
    QLabel* osLabel = nullptr;  // system lines
    QLabel* registrationLabel = nullptr;
    QLabel* machineLabel = nullptr;
    QLabel* versionLabel = nullptr;   // version line
    QLabel* creditLabel = nullptr;    // credit line
    QLabel* webCaption = nullptr;     // web caption
    QLabel* mailCaption = nullptr;    // e-mail caption
    LinkLabel* mailLink = nullptr;    // e-mail link
    LinkLabel* webLink = nullptr;     // web link
    QFrame* separatorLine = nullptr;  // separator
    QPushButton* okButton = nullptr;

    static QString osLine(const platform::SystemInfo& system);
    static QString registrationLine(const platform::SystemInfo& system);
    static QString machineLine(const platform::SystemInfo& system,
                               const QLocale& locale = QLocale());
    // "Version: 1.0 (build 71), October 1999"
    static QString versionLine(const QString& fileVersion, int month, int year);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    void buildLayout();
    void showLines(const AboutLines& lines);
    void fitToLines();
    void webLinkHovered();
    void mailLinkHovered();
    void windowHovered();

    Services& services_;
};

}  // namespace kestrune
