#include "ui/update/VersionCheckerWindow.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QScreen>
#include <QStyle>
#include <QTableWidget>
#include <cmath>

#include "commands/Dialogs.h"
#include "commands/ErrorReport.h"
#include "core/inventory/ProgramStateView.h"
#include "core/services/Services.h"
#include "core/services/Text.h"
#include "core/update/UpdateAddress.h"
#include "core/update/UpdateCheck.h"
#include "core/update/VersionFileFetch.h"
#include "platform/IniFile.h"
#include "ui/widgets/CurrentItemWithFocus.h"
#include "ui/widgets/FitText.h"

namespace kestrune {

namespace {

constexpr std::array<const char*, 4> kHeaderTexts{"Program", "Your version", "Avail. version",
                                                  "Status"};
// The designed widths, the least each column gets: a column is widened where
// its header or its fixed texts would be cut.
constexpr std::array<int, 4> kColumnWidths{69, 64, 68, 77};
constexpr std::array<const char*, 3> kStatusTexts{kUpgrade, kUpToDate, kUnreadable};
constexpr int kRowHeight = 17;
// The designed layout, in pixels: the client area of the small view, the
// margin around the controls, and the place of the grid in its group.
constexpr int kDesignedClientWidth = 328;
constexpr int kCheckingClientHeight = 81;
constexpr int kMargin = 8;
constexpr int kResultsTop = 80;
constexpr int kGridLeft = 7;
constexpr int kGridTop = 16;
constexpr int kButtonLeft = 129;
constexpr int kButtonWidth = 75;
// Caption bar and borders of the dialog frame: the outer height 108 holds the
// 81-pixel client area of the layout.
constexpr int kFrameHeight = 27;

void letEventsRun() {
    QCoreApplication::processEvents();
}

}  // namespace

VersionCheckerWindow::VersionCheckerWindow(Services& services, Dialogs& dialogs,
                                           const ProgramStateView& programs, QWidget* parent)
    // A fixed dialog border without caption-bar buttons: the button and Esc
    // close it.
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint),
      services_(services),
      dialogs_(dialogs),
      programs_(programs) {
    buildWindow();
    buildGrid();
    layOut();
    connectFetch();
}

VersionCheckerWindow::~VersionCheckerWindow() = default;

void VersionCheckerWindow::buildWindow() {
    setWindowTitle("Kestrune");
    setFont(formFont());

    statusLabel = new QLabel(this);
    statusLabel->setTextFormat(Qt::PlainText);  // server answers land here
    statusLabel->setText("Progress");
    statusLabel->setAlignment(Qt::AlignCenter);

    progressBar = new QProgressBar(this);
    progressBar->setRange(0, 100);
    progressBar->setValue(0);
    progressBar->setTextVisible(false);

    cancelButton = new QPushButton("Cancel", this);
    connect(cancelButton, &QPushButton::clicked, this, &VersionCheckerWindow::cancelClicked);

    resultsBox = new QGroupBox("Results: ", this);
}

// The width a cell needs for `text`: the style's text margins on both sides
// and the grid line.
int VersionCheckerWindow::cellWidthFor(const QString& text) const {
    const int margin =
        resultsGrid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, resultsGrid) + 1;
    // Fractional widths rounded up, as the cell lays its text out.
    const int textWidth =
        static_cast<int>(std::ceil(QFontMetricsF(resultsGrid->font()).horizontalAdvance(text)));
    return textWidth + 2 * margin + (resultsGrid->showGrid() ? 1 : 0);
}

// The header and the texts the window itself puts in a column are never cut,
// whatever the font and the scale; versions from the server may be elided.
int VersionCheckerWindow::columnWidth(int column) const {
    int width =
        std::max(kColumnWidths[column], resultsGrid->horizontalHeader()->sectionSizeHint(column));
    if (column == 0)
        for (const VersionRow& row : versionRows())
            width = std::max(width, cellWidthFor(QString::fromLatin1(row.programText)));
    if (column == 3)
        for (const char* status : kStatusTexts)
            width = std::max(width, cellWidthFor(QString::fromLatin1(status)));
    return width;
}

// The grid's fixed first row is the horizontal header, so grid row n is
// table row n - 1.
void VersionCheckerWindow::buildGrid() {
    resultsGrid = new QTableWidget(kRows, static_cast<int>(kHeaderTexts.size()), resultsBox);
    resultsGrid->verticalHeader()->hide();
    resultsGrid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    resultsGrid->verticalHeader()->setMinimumSectionSize(kRowHeight);
    resultsGrid->verticalHeader()->setDefaultSectionSize(kRowHeight);
    QHeaderView* header = resultsGrid->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setHighlightSections(false);
    header->setSectionsClickable(false);
    header->setFixedHeight(kRowHeight);
    for (int column = 0; column < static_cast<int>(kHeaderTexts.size()); ++column)
        resultsGrid->setHorizontalHeaderItem(column, new QTableWidgetItem(kHeaderTexts[column]));
    resultsGrid->setShowGrid(true);
    resultsGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    resultsGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    resultsGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    resultsGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    resultsGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    resultsGrid->setTextElideMode(Qt::ElideRight);
    resultsGrid->selectRow(0);
    keepCurrentItemOnlyWithFocus(resultsGrid);
}

// The header and the rows are the designed 17 pixels high, or as high as
// the style draws their text in the font at hand: a header that pads its
// text more (Windows) would cut the letters below the line.
void VersionCheckerWindow::fitRowHeights() {
    QHeaderView* header = resultsGrid->horizontalHeader();
    header->setFixedHeight(std::max(kRowHeight, header->sizeHint().height()));
    for (const VersionRow& row : versionRows())
        setCellText(0, row.row, QString::fromLatin1(row.programText));
    const QAbstractItemView& view = *resultsGrid;
    const int rowHeight = std::max(kRowHeight, view.sizeHintForRow(0));
    resultsGrid->verticalHeader()->setMinimumSectionSize(rowHeight);
    resultsGrid->verticalHeader()->setDefaultSectionSize(rowHeight);
}

// The designed places, grown where the grid needs more room: every row is
// seen without scrolling, and every column holds its texts.
void VersionCheckerWindow::layOut() {
    fitRowHeights();
    int gridWidth = 2 * resultsGrid->frameWidth();
    for (int column = 0; column < static_cast<int>(kColumnWidths.size()); ++column) {
        resultsGrid->setColumnWidth(column, columnWidth(column));
        gridWidth += resultsGrid->columnWidth(column);
    }
    const int gridHeight = resultsGrid->horizontalHeader()->height() +
                           kRows * resultsGrid->rowHeight(0) + 2 * resultsGrid->frameWidth();
    const int groupWidth = std::max(kDesignedClientWidth - kMargin - 7, kGridLeft + gridWidth + 8);
    const int groupHeight = kGridTop + gridHeight + 8;
    clientWidth_ = kMargin + groupWidth + 7;
    resultsHeight_ = kResultsTop + groupHeight + 5 + kFrameHeight;

    statusLabel->setGeometry(kMargin, 8, groupWidth, 13);
    progressBar->setGeometry(kMargin, 28, groupWidth, 16);
    cancelButton->setGeometry(kButtonLeft + (clientWidth_ - kDesignedClientWidth) / 2, 53,
                              kButtonWidth, 25);
    resultsBox->setGeometry(kMargin, kResultsTop, groupWidth, groupHeight);
    resultsGrid->setGeometry(kGridLeft, kGridTop, gridWidth, gridHeight);
    setFixedSize(clientWidth_, kCheckingClientHeight);
}

// The labels of the client the window was made with, where Qt tells the
// same moment; the texts are kept as users know them, misspellings
// included.
void VersionCheckerWindow::connectFetch() {
    versionFetch = new VersionFileFetch(services_.paths(), this);
    connect(versionFetch, &VersionFileFetch::hostNotFound, this,
            [this] { showProgress(QStringLiteral("Invalid host...")); });
    connect(versionFetch, &VersionFileFetch::addressKnown, this,
            [this] { showProgress(QStringLiteral("Host succesfully resolved...")); });
    connect(versionFetch, &VersionFileFetch::connected, this,
            [this] { showProgress(QStringLiteral("Connected to ORBISK HomePage...")); });
    connect(versionFetch, &VersionFileFetch::redirected, this,
            [this] { showProgress(QStringLiteral("Redirecting...")); });
    connect(versionFetch, &VersionFileFetch::bodyReceived, this,
            &VersionCheckerWindow::packetReceived);
    connect(versionFetch, &VersionFileFetch::finished, this, &VersionCheckerWindow::checkEnded);
}

QString VersionCheckerWindow::cellText(int column, int row) const {
    const QTableWidgetItem* item =
        row == 0 ? resultsGrid->horizontalHeaderItem(column) : resultsGrid->item(row - 1, column);
    return item ? item->text() : QString();
}

// A text too long for its column is elided; its tool tip then holds it whole.
void VersionCheckerWindow::setCellText(int column, int row, const QString& text) {
    if (row == 0) {
        resultsGrid->horizontalHeaderItem(column)->setText(text);
        return;
    }
    QTableWidgetItem* item = resultsGrid->item(row - 1, column);
    if (!item) {
        item = new QTableWidgetItem;
        resultsGrid->setItem(row - 1, column, item);
    }
    item->setText(text);
    item->setToolTip(cellWidthFor(text) > resultsGrid->columnWidth(column) ? text : QString());
}

int VersionCheckerWindow::outerHeight() const {
    return height() + kFrameHeight;
}

// The results exist for the user, and for a screen reader, only in the view
// that shows them: the small view hides those of an earlier showing.
void VersionCheckerWindow::setOuterHeight(int height) {
    setFixedSize(clientWidth_, height - kFrameHeight);
    resultsBox->setVisible(height == resultsHeight_);
}

QString VersionCheckerWindow::versionFilePath() const {
    return kestrune::versionFilePath(services_.paths());
}

// Centred for the small view each showing starts with, not for the height
// the previous showing ended at. The place is that of the window's inside,
// which stays the same whether the frame around it is known yet or not.
void VersionCheckerWindow::centreOnScreen() {
    const QScreen* desktop = screen();
    if (!desktop) return;
    const QSize checking(clientWidth_, kCheckingHeight - kFrameHeight);
    QRect inside(QPoint(), checking);
    inside.moveCenter(desktop->geometry().center());
    setGeometry(inside);
}

// The results view grows downwards from where the small view was centred:
// on a small or strongly scaled screen it is moved up so that none of it
// falls below the screen's edge.
void VersionCheckerWindow::keepOnScreen() {
    const QScreen* desktop = screen();
    if (!desktop) return;
    const QRect available = desktop->availableGeometry();
    const QRect frame = frameGeometry();
    const int below = frame.bottom() - available.bottom();
    if (below > 0) move(pos().x(), std::max(available.top(), pos().y() - below));
}

// The window is laid out for this showing before it reaches the screen, so
// nothing of the previous one is seen; the download starts once it is shown.
void VersionCheckerWindow::showEvent(QShowEvent* event) {
    runHandler(dialogs_, [this] { prepareForShowing(); });
    centreOnScreen();
    QDialog::showEvent(event);
    QMetaObject::invokeMethod(this, &VersionCheckerWindow::startCheck, Qt::QueuedConnection);
}

void VersionCheckerWindow::reject() {
    cancelClicked();
}

void VersionCheckerWindow::showProgress(const QString& text) {
    showStatus(text, {});
}

// The label has room for a few words: the whole story of a failure is its
// tool tip and, for a screen reader, its description.
void VersionCheckerWindow::showStatus(const QString& text, const QString& whole) {
    statusLabel->setText(text);
    statusLabel->setToolTip(whole);
    statusLabel->setAccessibleDescription(whole);
}

void VersionCheckerWindow::setBar(int bar) {
    progressBar->setValue(bar);
}

void VersionCheckerWindow::prepareForShowing() {
    cancelled_ = false;
    setOuterHeight(kCheckingHeight);
    checkDone_ = false;
    readInstalledVersions();
    for (int column = 0; column < static_cast<int>(kHeaderTexts.size()); ++column)
        setCellText(column, 0, kHeaderTexts[column]);
    for (const VersionRow& row : versionRows()) {
        setCellText(0, row.row, row.programText);
        setCellText(1, row.row, installedVersions_[row.row]);
    }
    setBar(20);
}

// The rest of the activation: the transfer, whose events drive the window
// until it ends.
void VersionCheckerWindow::startCheck() {
    if (!isVisible()) return;
    letEventsRun();
    if (cancelled_) {
        emit activationFinished();
        return;
    }
    versionFetch->start(updateAddress(services_.registry()));
}

// Also after results were shown from a body whose files could not be saved:
// the check has failed, and nothing of it stays in view.
void VersionCheckerWindow::showFailedCheck(const UpdateFailure& failure) {
    if (checkDone_) {
        checkDone_ = false;
        for (int row = 1; row <= kRows; ++row) {
            setCellText(2, row, {});
            setCellText(3, row, {});
        }
        setOuterHeight(kCheckingHeight);
    }
    showStatus(failure.label, failure.message);
    setBar(0);
}

void VersionCheckerWindow::readInstalledVersions() {
    showProgress("Reading installed versions...");
    for (int rowNumber : versionReadOrder()) {
        const VersionRow& row = versionRow(rowNumber);
        installedVersions_[row.row] = installedVersion(programs_.programState(row.program));
    }
}

void VersionCheckerWindow::checkVersions() {
    showProgress("Checking versions...");
    setBar(60);
    letEventsRun();
    setBar(75);
    if (cancelled_) return;
    // The body just received; it replaces the version file once the
    // transfer has ended.
    const platform::IniFile versions =
        platform::IniFile::fromBytes(versionFetch->body().toStdString());
    for (const VersionRow& row : versionRows())
        setCellText(2, row.row, availableVersion(versions, row));
    showProgress("Comparing versions...");
    setBar(90);
    compareVersions();
    showProgress("Ready");
    cancelButton->setText("Close");
    checkDone_ = true;
    setOuterHeight(resultsHeight_);
    keepOnScreen();
    setBar(100);
}

void VersionCheckerWindow::compareVersions() {
    for (int row = 1; row <= kRows; ++row)
        setCellText(3, row, updateStatus(cellText(2, row), cellText(1, row)));
}

void VersionCheckerWindow::cancelClicked() {
    cancelled_ = true;
    done(QDialog::Rejected);
    versionFetch->cancel();
}

// The packet that completes the announced body runs the check at once when
// the answer is a success that holds versions; the end of the transfer
// runs it otherwise.
void VersionCheckerWindow::packetReceived(qint64 received, qint64 announced) {
    {
        // The end of the transfer, should it come while window events run
        // here, is taken after this packet has been handled, in an event of
        // its own.
        const QScopedValueRollback inPacket(packetsInHand_, packetsInHand_ + 1);
        showProgress(QStringLiteral("Retrieving version info..."));
        setBar(40);
        letEventsRun();
        if (!cancelled_ && !checkDone_ && received == announced &&
            VersionFileFetch::isSuccess(versionFetch->statusCode()) &&
            VersionFileFetch::holdsVersions(versionFetch->body()))
            checkVersions();
    }
    if (packetsInHand_ == 0 && endInWaiting_)
        QMetaObject::invokeMethod(this, &VersionCheckerWindow::checkEnded, Qt::QueuedConnection);
}

// A check the user cancelled reports nothing but that it was cancelled.
void VersionCheckerWindow::checkEnded() {
    endInWaiting_ = packetsInHand_ > 0;
    if (endInWaiting_) return;
    if (versionFetch->cancelled()) {
        emit historyLine(QString::fromLatin1(kCancelledHistoryLine));
    } else if (versionFetch->failure()) {
        retrievalFailed();
    } else {
        retrievalSucceeded();
    }
    emit activationFinished();
}

void VersionCheckerWindow::retrievalSucceeded() {
    showProgress(QStringLiteral("Retrieval succesfull..."));
    if (!checkDone_) checkVersions();
    emit historyLine(
        verdictHistoryLine([this](const VersionRow& row) { return cellText(3, row.row); }));
}

void VersionCheckerWindow::retrievalFailed() {
    const UpdateFailure& failure = *versionFetch->failure();
    showFailedCheck(failure);
    emit historyLine(failureHistoryLine(failure.message));
    dialogs_.showError(failure.message);
}

}  // namespace kestrune
