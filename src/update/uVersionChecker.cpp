/*
 * Shows the progress of one version check and then a four-column grid: program, installed version,
 * available version and status. showEvent runs FormActivate, which resets the state, reads
 * installed versions into columns 0 and 1 and sets the small checking height; it then queues
 * runDownload, which starts fetchVersionFile. The HttpClient callbacks write their state into
 * Label1, and once the whole success body has arrived CheckVersions reads it, fills columns 2 and
 * 3 and grows the window to the results height. CheckDone keeps that to one run per showing, and
 * cancelled_, set by the button or Esc, stops every later step.
 */
#include "update/uVersionChecker.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>

#include "core/ErrorReport.h"
#include "core/FitText.h"
#include "core/ProgramStateView.h"
#include "core/UpdateCheck.h"
#include "platform/IniFile.h"
#include "platform/qt/HttpClient.h"
#include "platform/qt/Services.h"
#include "platform/qt/Text.h"
#include "update/VersionFileFetch.h"

namespace kestrune {

namespace {

// Besides being the header row, these texts are what fitGridFonts shrinks the header font for.
constexpr std::array<const char*, 4> kHeaderTexts{"Program", "Your version", "Avail. version",
                                                  "Status"};
// The four widths add up to 278 of the grid's 298 pixels; horizontal scrolling is off, so these
// widths bound every cell.
constexpr std::array<int, 4> kColumnWidths{69, 64, 68, 77};
constexpr int kRowHeight = 17;
// Every setFixedSize and centreOnScreen keeps this inner width; only the height changes between
// the checking and the results view.
constexpr int kClientWidth = 328;
// Caption bar and borders of the dialog frame: the outer height 108 holds the
// 81-pixel client area of the layout.
constexpr int kFrameHeight = 27;

// Lets the label and bar repaint and lets a Cancel click set cancelled_; each caller checks
// cancelled_ right after.
void letEventsRun() {
    QCoreApplication::processEvents();
}

}  // namespace

TfrmVersionChecker::TfrmVersionChecker(Services& services, const ProgramStateView& programs,
                                       QWidget* parent)
    // A fixed dialog border without caption-bar buttons: the button and Esc
    // close it.
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint),
      services_(services),
      programs_(programs) {
    // buildGrid puts the grid inside GroupBox1, so buildWindow must run first.
    buildWindow();
    buildGrid();
    connectClient();
}

TfrmVersionChecker::~TfrmVersionChecker() = default;

void TfrmVersionChecker::buildWindow() {
    setWindowTitle("Kestrune");
    setFont(formFont());
    // The 81-pixel checking height leaves GroupBox1, placed at y 80, out of sight until
    // setOuterHeight grows the window.
    setFixedSize(kClientWidth, 81);

    Label1 = new QLabel(this);
    Label1->setTextFormat(Qt::PlainText);  // server answers land here
    Label1->setText("Progress");
    Label1->setGeometry(8, 8, 313, 13);
    Label1->setAlignment(Qt::AlignCenter);

    ProgressBar1 = new QProgressBar(this);
    ProgressBar1->setGeometry(8, 28, 313, 16);
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    ProgressBar1->setTextVisible(false);

    // The same button reads Cancel while checking and Close after CheckVersions; both go to
    // Button1Click.
    Button1 = new QPushButton("Cancel", this);
    Button1->setGeometry(129, 53, 75, 25);
    connect(Button1, &QPushButton::clicked, this, &TfrmVersionChecker::Button1Click);

    GroupBox1 = new QGroupBox("Results: ", this);
    GroupBox1->setGeometry(8, 80, 313, 156);
}

// The columns have fixed widths: the header and the program names must fit
// them also in a font wider than the designed one.
void TfrmVersionChecker::fitGridFonts() {
    // Room a cell's text leaves free inside its column.
    constexpr int kCellPadding = 10;
    QFont header = StringGrid1->horizontalHeader()->font();
    // Each call starts from the font the previous one returned, so the header font is fitted to
    // each column's text in turn.
    for (std::size_t column = 0; column < kHeaderTexts.size(); ++column)
        header = fontFitting(header, QString::fromLatin1(kHeaderTexts[column]),
                             kColumnWidths[column] - kCellPadding);
    StringGrid1->horizontalHeader()->setFont(header);
    QFont cells = StringGrid1->font();
    for (const VersionRow& row : versionRows())
        cells = fontFitting(cells, QString::fromLatin1(row.programText),
                            kColumnWidths[0] - kCellPadding);
    StringGrid1->setFont(cells);
}

// The grid's fixed first row is the horizontal header, so grid row n is
// table row n - 1.
void TfrmVersionChecker::buildGrid() {
    // One table row per grid row 1..kRows; the header takes the part of grid row 0.
    StringGrid1 = new QTableWidget(kRows, static_cast<int>(kHeaderTexts.size()), GroupBox1);
    StringGrid1->setGeometry(7, 16, 298, 132);
    StringGrid1->verticalHeader()->hide();
    // Rows are fixed at 17 pixels, the same height as the header.
    StringGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    StringGrid1->verticalHeader()->setMinimumSectionSize(kRowHeight);
    StringGrid1->verticalHeader()->setDefaultSectionSize(kRowHeight);
    QHeaderView* header = StringGrid1->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setHighlightSections(false);
    header->setSectionsClickable(false);
    header->setFixedHeight(kRowHeight);
    for (int column = 0; column < static_cast<int>(kColumnWidths.size()); ++column) {
        StringGrid1->setHorizontalHeaderItem(column, new QTableWidgetItem);
        StringGrid1->setColumnWidth(column, kColumnWidths[column]);
    }
    fitGridFonts();
    StringGrid1->setShowGrid(true);
    StringGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    StringGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    StringGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    StringGrid1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    StringGrid1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    StringGrid1->selectRow(0);
}

void TfrmVersionChecker::connectClient() {
    // Parented to the dialog, so the client, and the lambdas capturing this, go away together with
    // it.
    NMHTTP1 = new HttpClient(this);
    prepareVersionFileClient(*NMHTTP1, services_.paths());
    NMHTTP1->onHostResolved = [this] { NMHTTP1HostResolved(); };
    NMHTTP1->onInvalidHost = [this](bool& handled) { NMHTTP1InvalidHost(handled); };
    NMHTTP1->onConnect = [this] { NMHTTP1Connect(); };
    NMHTTP1->onConnectionFailed = [this] { NMHTTP1ConnectionFailed(); };
    NMHTTP1->onStatus = [this](const QString& status) { NMHTTP1Status(status); };
    NMHTTP1->onRedirect = [this](bool& handled) { NMHTTP1Redirect(handled); };
    NMHTTP1->onPacketReceived = [this](qint64 received, qint64 announced) {
        NMHTTP1PacketRecvd(received, announced);
    };
    NMHTTP1->onSuccess = [this] { NMHTTP1Success(); };
    NMHTTP1->onFailure = [this](int code, const QString& reason) { NMHTTP1Failure(code, reason); };
}

QString TfrmVersionChecker::Cells(int column, int row) const {
    // A cell never written gives an empty string, e.g. Cells(2, 3) before CheckVersions has run.
    const QTableWidgetItem* item =
        row == 0 ? StringGrid1->horizontalHeaderItem(column) : StringGrid1->item(row - 1, column);
    return item ? item->text() : QString();
}

void TfrmVersionChecker::setCells(int column, int row, const QString& text) {
    // Header items exist from buildGrid; other rows get their item on the first write.
    if (row == 0) {
        StringGrid1->horizontalHeaderItem(column)->setText(text);
    } else if (QTableWidgetItem* item = StringGrid1->item(row - 1, column)) {
        item->setText(text);
    } else {
        StringGrid1->setItem(row - 1, column, new QTableWidgetItem(text));
    }
}

int TfrmVersionChecker::outerHeight() const {
    // The client height plus the frame, e.g. 81 + 27 = 108.
    return height() + kFrameHeight;
}

void TfrmVersionChecker::setOuterHeight(int height) {
    // The inverse of outerHeight: setOuterHeight(108) gives an 81-pixel client area.
    setFixedSize(kClientWidth, height - kFrameHeight);
}

QString TfrmVersionChecker::versionFilePath() const {
    return kestrune::versionFilePath(services_.paths());
}

QString TfrmVersionChecker::downloadPath() const {
    return versionDownloadPath(services_.paths());
}

// Centred for the small view each showing starts with, not for the height
// the previous showing ended at. The place is that of the window's inside,
// which stays the same whether the frame around it is known yet or not.
void TfrmVersionChecker::centreOnScreen() {
    const QScreen* desktop = screen();
    if (!desktop) return;
    // kCheckingHeight is an outer height, so the frame is taken off to get the inside.
    const QSize checking(kClientWidth, kCheckingHeight - kFrameHeight);
    QRect inside(QPoint(), checking);
    inside.moveCenter(desktop->geometry().center());
    setGeometry(inside);
}

// The window is laid out for this showing before it reaches the screen, so
// nothing of the previous one is seen; the download starts once it is shown.
void TfrmVersionChecker::showEvent(QShowEvent* event) {
    // FormActivate shrinks the window to the checking height before centring, so centring and the
    // first paint use this showing's size.
    runHandler(services_.dialogs(), [this] { FormActivate(); });
    centreOnScreen();
    QDialog::showEvent(event);
    // Queued, the download waits until the show event has been handled; the isVisible check skips
    // it when the dialog was closed in between.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (isVisible()) runDownload();
        },
        Qt::QueuedConnection);
}

// Esc and closing the window take the same path as the button: cancel, abort, close.
void TfrmVersionChecker::reject() {
    Button1Click();
}

void TfrmVersionChecker::setBar(int bar) {
    ProgressBar1->setValue(bar);
}

void TfrmVersionChecker::FormActivate() {
    // Both flags are reset on every showing, so a dialog shown again runs a fresh check.
    cancelled_ = false;
    setOuterHeight(kCheckingHeight);
    CheckDone = false;
    ReadInstalledVersions();
    for (int column = 0; column < static_cast<int>(kHeaderTexts.size()); ++column)
        setCells(column, 0, kHeaderTexts[column]);
    for (const VersionRow& row : versionRows()) {
        // Columns 0 and 1 are filled now; columns 2 and 3 only when CheckVersions runs.
        setCells(0, row.row, row.programText);
        setCells(1, row.row, InstalledVersion[row.row]);
    }
    setBar(20);
}

// The rest of the activation: the transfer, which the client's events drive.
void TfrmVersionChecker::runDownload() {
    runHandler(services_.dialogs(), [this] {
        letEventsRun();
        // A cancel between showing and this point skips the transfer entirely.
        if (cancelled_) return;
        download();
    });
    // Emitted once runHandler returns, also when a cancel skipped the transfer.
    emit activationFinished();
}

// A check the user cancelled reports nothing afterwards, in whatever state
// the transfer was.
void TfrmVersionChecker::download() {
    // The predicate reads cancelled_ when it is asked, so a click during the transfer suppresses
    // both the error and the replace.
    fetchVersionFile(*NMHTTP1, services_.paths(), [this] { return cancelled_; });
}

void TfrmVersionChecker::ReadInstalledVersions() {
    Label1->setText("Reading installed versions...");
    // Rows are read in versionReadOrder but stored by their row number.
    for (int rowNumber : versionReadOrder()) {
        const VersionRow& row = versionRow(rowNumber);
        InstalledVersion[row.row] = installedVersion(programs_.programState(row.program));
    }
}

void TfrmVersionChecker::CheckVersions() {
    Label1->setText("Checking versions...");
    setBar(60);
    letEventsRun();
    setBar(75);
    // A cancel that arrived while events ran stops before the body is read.
    if (cancelled_) return;
    // The body just received; it replaces the version file once the
    // transfer has ended.
    const platform::IniFile versions(downloadPath().toStdString());
    for (const VersionRow& row : versionRows())
        setCells(2, row.row, availableVersion(versions, row));
    Label1->setText("Comparing versions...");
    setBar(90);
    CompareVersions();
    Label1->setText("Ready");
    Button1->setText("Close");
    // Set before growing the window, so a later packet or success callback does not run the check
    // again.
    CheckDone = true;
    setOuterHeight(kResultsHeight);
    setBar(100);
}

void TfrmVersionChecker::CompareVersions() {
    // Grid rows 1..kRows, the header row left out; status compares available (column 2) with
    // installed (column 1).
    for (int row = 1; row <= kRows; ++row)
        setCells(3, row, updateStatus(Cells(2, row), Cells(1, row)));
}

void TfrmVersionChecker::Button1Click() {
    // Set before abort, so the predicate given to fetchVersionFile and every handler already see
    // the cancel.
    cancelled_ = true;
    NMHTTP1->abort();
    done(QDialog::Rejected);
}

void TfrmVersionChecker::NMHTTP1HostResolved() {
    Label1->setText("Host succesfully resolved...");
}

void TfrmVersionChecker::NMHTTP1InvalidHost(bool& handled) {
    Label1->setText("Invalid host...");
    handled = true;
}

void TfrmVersionChecker::NMHTTP1Connect() {
    Label1->setText("Connected to ORBISK HomePage...");
}

void TfrmVersionChecker::NMHTTP1ConnectionFailed() {
    Label1->setText("Not connected to the internet or unsuccesfull");
}

void TfrmVersionChecker::NMHTTP1Status(const QString& status) {
    Label1->setText(status);
}

void TfrmVersionChecker::NMHTTP1Redirect(bool& handled) {
    Label1->setText("Redirecting...");
    handled = true;
}

// E.g. 512 of 512 bytes under status 200 runs the check; 256 of 512 only updates the label and the
// bar.
void TfrmVersionChecker::NMHTTP1PacketRecvd(qint64 received, qint64 announced) {
    Label1->setText("Retrieving version info...");
    setBar(40);
    letEventsRun();
    if (cancelled_) return;
    // Only the body of a success response is the version file.
    if (received == announced && !CheckDone && HttpClient::isSuccess(NMHTTP1->statusCode()))
        CheckVersions();
}

void TfrmVersionChecker::NMHTTP1Success() {
    Label1->setText("Retrieval succesfull...");
    // Covers the case where no packet callback saw the whole body.
    if (!CheckDone) CheckVersions();
}

void TfrmVersionChecker::NMHTTP1Failure(int statusCode, const QString& reason) {
    // trimmed drops the trailing blank when the reason is empty: 404 with "" gives "Server
    // answered: 404".
    Label1->setText(QString("Server answered: %1 %2").arg(statusCode).arg(reason).trimmed());
}

}  // namespace kestrune
