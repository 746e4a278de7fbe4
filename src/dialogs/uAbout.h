#pragma once

#include <QDialog>
#include <QLabel>
#include <QLocale>

#include "platform/SystemInfo.h"
#include "platform/VersionInfo.h"

class QPushButton;

namespace kestrune {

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

// The About window; its computed lines are built once, at creation.
class TfrmAbout : public QDialog {
    Q_OBJECT
  public:
    explicit TfrmAbout(Services& services, QWidget* parent = nullptr,
                       const platform::SystemInfo& system = platform::SystemInfo::current());

    QLabel* Image1 = nullptr;
    QLabel* LMDSimpleLabel1 = nullptr;  // system lines
    QLabel* LMDSimpleLabel2 = nullptr;
    QLabel* LMDSimpleLabel3 = nullptr;
    QLabel* LMDSimpleLabel4 = nullptr;     // version line
    QLabel* LMDSimpleLabel5 = nullptr;     // credit line
    LinkLabel* LMDSimpleLabel8 = nullptr;  // e-mail link
    LinkLabel* LMDSimpleLabel9 = nullptr;  // web link
    QPushButton* Button1 = nullptr;

    static QString systemLine1(const platform::SystemInfo& system);
    static QString systemLine2(const platform::SystemInfo& system);
    static QString systemLine3(const platform::SystemInfo& system,
                               const QLocale& locale = QLocale());
    // "Version: 1.0 (build 71), October 1999"
    static QString versionLine(const QString& fileVersion, int month, int year);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    void buildLayout();
    void FormCreate(const platform::SystemInfo& system);
    void LMDSimpleLabel9MouseMove();
    void LMDSimpleLabel8MouseMove();
    void FormMouseMove();

    Services& services_;
    platform::VersionInfo LMDVersionInfo1;
};

}  // namespace kestrune
