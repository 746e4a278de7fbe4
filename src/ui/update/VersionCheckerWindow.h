#pragma once

#include <QDialog>
#include <QString>
#include <array>

#include "core/update/UpdateCheck.h"

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace kestrune {

class Dialogs;
class HttpClient;
class ProgramStateView;
class Services;

// Tells which suite programs have a newer release than the installed one.
// Each showing downloads the version file and fills the results grid.
class VersionCheckerWindow : public QDialog {
    Q_OBJECT
  public:
    VersionCheckerWindow(Services& services, Dialogs& dialogs, const ProgramStateView& programs,
                         QWidget* parent = nullptr);
    ~VersionCheckerWindow() override;

    static constexpr int kRows = kVersionRowCount;  // grid rows below the header
    static constexpr int kCheckingHeight = 108;
    // The outer height once the results are shown: all rows of the grid.
    int resultsHeight() const { return resultsHeight_; }

    // The grid's cells by column and row; row 0 is the header.
    QString cellText(int column, int row) const;
    // Height of the window including its frame.
    int outerHeight() const;
    QString versionFilePath() const;
    // Where the body is received before it replaces the version file.
    QString downloadPath() const;
    bool checkDone() const { return checkDone_; }

    QLabel* statusLabel;
    QProgressBar* progressBar;
    QPushButton* cancelButton;
    QGroupBox* resultsBox;
    QTableWidget* resultsGrid;
    HttpClient* httpClient;

  signals:
    // The check of one showing has ended, whatever its outcome.
    void activationFinished();

  protected:
    void showEvent(QShowEvent* event) override;
    void reject() override;

  private:
    void buildWindow();
    void buildGrid();
    void layOut();
    void fitRowHeights();
    int cellWidthFor(const QString& text) const;
    int columnWidth(int column) const;
    void connectClient();
    void setOuterHeight(int height);
    void centreOnScreen();
    void keepOnScreen();
    void download();
    void setCellText(int column, int row, const QString& text);
    void setBar(int bar);
    void showFailedCheck();
    void showProgress(const QString& text);
    void showFailureText(const QString& text);

    void prepareForShowing();
    void runDownload();
    void readInstalledVersions();
    void checkVersions();
    void compareVersions();
    void cancelClicked();

    void httpHostResolved();
    void httpInvalidHost(bool& handled);
    void httpConnect();
    void httpConnectionFailed();
    void httpStatus(const QString& status);
    void httpRedirect(bool& handled);
    void httpPacketReceived(qint64 received, qint64 announced);
    void httpSuccess();
    void httpFailure(int statusCode, const QString& reason);

    Services& services_;
    Dialogs& dialogs_;
    const ProgramStateView& programs_;
    std::array<QString, kRows + 1> installedVersions_;  // index = grid row
    bool checkDone_ = false;
    int clientWidth_ = 0;
    int resultsHeight_ = 0;
    bool cancelled_ = false;  // by the user, during the current showing
    // The label already tells how the current showing's check failed.
    bool failureShown_ = false;
};

}  // namespace kestrune
