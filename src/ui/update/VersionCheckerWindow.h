#pragma once

#include <QDialog>
#include <QString>
#include <array>

#include "core/update/UpdateCheck.h"
#include "core/update/UpdateFailure.h"

class QGroupBox;
class QLabel;
class QProgressBar;
class QPushButton;
class QTableWidget;

namespace kestrune {

class Dialogs;
class ProgramStateView;
class Services;
class VersionFileFetch;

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
    bool checkDone() const { return checkDone_; }

    QLabel* statusLabel;
    QProgressBar* progressBar;
    QPushButton* cancelButton;
    QGroupBox* resultsBox;
    QTableWidget* resultsGrid;
    VersionFileFetch* versionFetch;

  signals:
    // The check of one showing has ended, whatever its outcome.
    void activationFinished();
    // A check has ended: its verdict in a few words, or why it failed.
    void historyLine(const QString& line);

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
    void connectFetch();
    void setOuterHeight(int height);
    void centreOnScreen();
    void keepOnScreen();
    void setCellText(int column, int row, const QString& text);
    void setBar(int bar);
    void showFailedCheck(const UpdateFailure& failure);
    void showProgress(const QString& text);
    void showStatus(const QString& text, const QString& whole);

    void prepareForShowing();
    void startCheck();
    void readInstalledVersions();
    void checkVersions();
    void compareVersions();
    void cancelClicked();

    void packetReceived(qint64 received, qint64 announced);
    void checkEnded();
    void retrievalSucceeded();
    void retrievalFailed();

    Services& services_;
    Dialogs& dialogs_;
    const ProgramStateView& programs_;
    std::array<QString, kRows + 1> installedVersions_;  // index = grid row
    bool checkDone_ = false;
    int clientWidth_ = 0;
    int resultsHeight_ = 0;
    bool cancelled_ = false;     // by the user, during the current showing
    int packetsInHand_ = 0;      // packets being handled, one within the other
    bool endInWaiting_ = false;  // the transfer ended while one was
};

}  // namespace kestrune
