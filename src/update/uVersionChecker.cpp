#include "update/uVersionChecker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTableWidget>
#include <optional>

#include "core/ErrorReport.h"
#include "core/FitText.h"
#include "core/ProgramStateView.h"
#include "core/VersionParts.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/IniFile.h"
#include "platform/qt/HttpClient.h"
#include "platform/qt/Services.h"
#include "platform/qt/Text.h"

namespace kestrune {

namespace {

struct VersionRow {
    int row;
    const char* programText;
    ProgramId tab;  // its not-found text marks the program as missing
    const char* key;
};

// clang-format off
constexpr std::array<VersionRow, TfrmVersionChecker::kRows> kVersionRows{{
    {1, "ORBISK",           ProgramId::Orbisk,   "ORBISK"},
    {2, "Mirondel",         ProgramId::Mirondel, "Mirondel"},
    {3, "Talvano",          ProgramId::Talvano,  "TALVANO"},
    {4, "Sleevit",          ProgramId::Sleevit,  "Sleevit"},
    {5, "Kestrune Utility", ProgramId::Kestrune, "Kestrune"},
    {6, "Lumeric",          ProgramId::Lumeric,  "LUMERIC"},
    {7, "Vendrix",          ProgramId::Vendrix,  "Vendrix"},
    {8, "Quenta",           ProgramId::Quenta,   "Quenta"},
}};
// clang-format on

// Rows in the order their installed versions are read.
constexpr std::array<int, TfrmVersionChecker::kRows> kReadOrder{6, 1, 8, 3, 4, 7, 5, 2};

constexpr std::array<const char*, 4> kHeaderTexts{"Program", "Your version", "Avail. version",
                                                  "Status"};
constexpr std::array<int, 4> kColumnWidths{69, 64, 68, 77};
constexpr int kRowHeight = 17;
constexpr int kClientWidth = 328;
// Caption bar and borders of the dialog frame: the outer height 108 holds the
// 81-pixel client area of the layout.
constexpr int kFrameHeight = 27;

constexpr const char* kVersionFileName = "version.ini";
constexpr const char* kHeaderFileName = "Head.txt";
// The body lands here first; only a whole success answer replaces the
// version file, so a failed check keeps the last good one.
constexpr const char* kDownloadSuffix = ".download";
constexpr const char* kVersionFilePath = "/homepages/o/r/b/orbisk/version.ini";
constexpr const char* kNotAvailable = "n/a";

const VersionRow& versionRow(int row) {
    return kVersionRows[static_cast<std::size_t>(row - 1)];
}

// A version read as its major and minor numbers: "1.12" is 1 and 12, "2" and
// "2." are 2 and 0. Blanks around it are allowed; anything else (a sign, a
// comma, a second point, a number too large) makes it no version.
std::optional<std::pair<qulonglong, qulonglong>> readMajorMinor(const QString& text) {
    static const QRegularExpression version(R"(^([0-9]+)(?:\.([0-9]*))?$)");
    const QRegularExpressionMatch match = version.match(text.trimmed());
    if (!match.hasMatch()) return std::nullopt;
    bool majorOk = false;
    bool minorOk = true;
    const qulonglong major = match.captured(1).toULongLong(&majorOk);
    const QString minorText = match.captured(2);
    const qulonglong minor = minorText.isEmpty() ? 0 : minorText.toULongLong(&minorOk);
    if (!majorOk || !minorOk) return std::nullopt;
    return std::make_pair(major, minor);
}

void letEventsRun() {
    QCoreApplication::processEvents();
}

// One step, so the version file is always either the old or the new one.
void replaceFile(const std::string& from, const std::string& to) {
    std::string error;
    if (!platform::renameReplacing(from, to, error))
        throw platform::Error("Cannot replace " + to + ": " + error);
}

}  // namespace

QString updateHost() {
    const QString fromEnvironment = qEnvironmentVariable("KESTRUNE_UPDATE_HOST");
    return fromEnvironment.isEmpty() ? QStringLiteral(KESTRUNE_UPDATE_HOST) : fromEnvironment;
}

QString versionFileUrl() {
    return "http://" + updateHost() + kVersionFilePath;
}

QString cutInstalledVersion(const QString& fileVersion) {
    const VersionParts parts = versionParts(fileVersion);
    if (!parts.dotted) return {};
    return parts.major + QLatin1Char('.') + parts.minorDigits;
}

TfrmVersionChecker::TfrmVersionChecker(Services& services, const ProgramStateView& programs,
                                       QWidget* parent)
    // A fixed dialog border without caption-bar buttons: the button and Esc
    // close it.
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint),
      services_(services),
      programs_(programs) {
    buildWindow();
    buildGrid();
    connectClient();
}

TfrmVersionChecker::~TfrmVersionChecker() = default;

void TfrmVersionChecker::buildWindow() {
    setWindowTitle("Kestrune");
    setFont(formFont());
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

    Button1 = new QPushButton("Cancel", this);
    Button1->setGeometry(129, 53, 75, 25);
    connect(Button1, &QPushButton::clicked, this, &TfrmVersionChecker::Button1Click);

    GroupBox1 = new QGroupBox("Results: ", this);
    GroupBox1->setGeometry(8, 80, 313, 156);
}

// The columns have fixed widths: the header and the program names must fit
// them also in a font wider than the designed one.
void TfrmVersionChecker::fitGridFonts() {
    constexpr int kCellPadding = 10;
    QFont header = StringGrid1->horizontalHeader()->font();
    for (std::size_t column = 0; column < kHeaderTexts.size(); ++column)
        header = fontFitting(header, QString::fromLatin1(kHeaderTexts[column]),
                             kColumnWidths[column] - kCellPadding);
    StringGrid1->horizontalHeader()->setFont(header);
    QFont cells = StringGrid1->font();
    for (const VersionRow& row : kVersionRows)
        cells = fontFitting(cells, QString::fromLatin1(row.programText),
                            kColumnWidths[0] - kCellPadding);
    StringGrid1->setFont(cells);
}

// The grid's fixed first row is the horizontal header, so grid row n is
// table row n - 1.
void TfrmVersionChecker::buildGrid() {
    StringGrid1 = new QTableWidget(kRows, static_cast<int>(kHeaderTexts.size()), GroupBox1);
    StringGrid1->setGeometry(7, 16, 298, 132);
    StringGrid1->verticalHeader()->hide();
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
    NMHTTP1 = new HttpClient(this);
    NMHTTP1->setInputFileMode(true);
    NMHTTP1->setHeaderFile(toQt(services_.paths().headerFileFolder + kHeaderFileName));
    NMHTTP1->setOutputFileMode(true);
    NMHTTP1->setReportLevel(0);
    NMHTTP1->setBodyLimit(kVersionFileLimit);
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
    const QTableWidgetItem* item =
        row == 0 ? StringGrid1->horizontalHeaderItem(column) : StringGrid1->item(row - 1, column);
    return item ? item->text() : QString();
}

void TfrmVersionChecker::setCells(int column, int row, const QString& text) {
    if (row == 0) {
        StringGrid1->horizontalHeaderItem(column)->setText(text);
    } else if (QTableWidgetItem* item = StringGrid1->item(row - 1, column)) {
        item->setText(text);
    } else {
        StringGrid1->setItem(row - 1, column, new QTableWidgetItem(text));
    }
}

int TfrmVersionChecker::outerHeight() const {
    return height() + kFrameHeight;
}

void TfrmVersionChecker::setOuterHeight(int height) {
    setFixedSize(kClientWidth, height - kFrameHeight);
}

QString TfrmVersionChecker::versionFilePath() const {
    return toQt(services_.paths().versionFileFolder + kVersionFileName);
}

QString TfrmVersionChecker::downloadPath() const {
    return versionFilePath() + kDownloadSuffix;
}

// Centred for the small view each showing starts with, not for the height
// the previous showing ended at. The place is that of the window's inside,
// which stays the same whether the frame around it is known yet or not.
void TfrmVersionChecker::centreOnScreen() {
    const QScreen* desktop = screen();
    if (!desktop) return;
    const QSize checking(kClientWidth, kCheckingHeight - kFrameHeight);
    QRect inside(QPoint(), checking);
    inside.moveCenter(desktop->geometry().center());
    setGeometry(inside);
}

// The window is laid out for this showing before it reaches the screen, so
// nothing of the previous one is seen; the download starts once it is shown.
void TfrmVersionChecker::showEvent(QShowEvent* event) {
    runHandler(services_.dialogs(), [this] { FormActivate(); });
    centreOnScreen();
    QDialog::showEvent(event);
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (isVisible()) runDownload();
        },
        Qt::QueuedConnection);
}

void TfrmVersionChecker::reject() {
    Button1Click();
}

void TfrmVersionChecker::setBar(int bar) {
    ProgressBar1->setValue(bar);
}

void TfrmVersionChecker::FormActivate() {
    cancelled_ = false;
    setOuterHeight(kCheckingHeight);
    CheckDone = false;
    ReadInstalledVersions();
    for (int column = 0; column < static_cast<int>(kHeaderTexts.size()); ++column)
        setCells(column, 0, kHeaderTexts[column]);
    for (const VersionRow& row : kVersionRows) {
        setCells(0, row.row, row.programText);
        setCells(1, row.row, InstalledVersion[row.row]);
    }
    setBar(20);
}

// The rest of the activation: the transfer, which the client's events drive.
void TfrmVersionChecker::runDownload() {
    runHandler(services_.dialogs(), [this] {
        letEventsRun();
        if (cancelled_) return;
        download();
    });
    emit activationFinished();
}

// A check the user cancelled reports nothing afterwards, in whatever state
// the transfer was.
void TfrmVersionChecker::download() {
    for (const std::string* folder :
         {&services_.paths().versionFileFolder, &services_.paths().headerFileFolder})
        if (!folder->empty()) platform::makeFolders(*folder);
    const QString download = downloadPath();
    NMHTTP1->setBodyFile(download);
    try {
        NMHTTP1->get(versionFileUrl());
        if (!cancelled_ && HttpClient::isSuccess(NMHTTP1->statusCode()) && QFile::exists(download))
            replaceFile(download.toStdString(), versionFilePath().toStdString());
    } catch (...) {
        QFile::remove(download);
        if (!cancelled_) throw;
    }
    QFile::remove(download);
}

void TfrmVersionChecker::ReadInstalledVersions() {
    Label1->setText("Reading installed versions...");
    for (int rowNumber : kReadOrder) {
        const VersionRow& row = versionRow(rowNumber);
        const ProgramState& program = programs_.programState(row.tab);
        InstalledVersion[row.row] =
            program.found() ? cutInstalledVersion(toQt(program.fileVersion)) : QString();
    }
}

void TfrmVersionChecker::CheckVersions() {
    Label1->setText("Checking versions...");
    setBar(60);
    letEventsRun();
    setBar(75);
    if (cancelled_) return;
    // The body just received; it replaces the version file once the
    // transfer has ended.
    const platform::IniFile versions(downloadPath().toStdString());
    for (const VersionRow& row : kVersionRows)
        setCells(2, row.row,
                 QString::fromStdString(versions.readString("Versions", row.key, kNotAvailable)));
    Label1->setText("Comparing versions...");
    setBar(90);
    CompareVersions();
    Label1->setText("Ready");
    Button1->setText("Close");
    CheckDone = true;
    setOuterHeight(kResultsHeight);
    setBar(100);
}

void TfrmVersionChecker::CompareVersions() {
    for (int row = 1; row <= kRows; ++row) {
        const QString availableText = Cells(2, row);
        bool upgrade = false;
        if (availableText != kNotAvailable) {
            const auto available = readMajorMinor(availableText);
            const auto installed = readMajorMinor(Cells(1, row));
            upgrade = available && installed && *available > *installed;
        }
        setCells(3, row, upgrade ? "Upgrade" : "OK");
    }
}

void TfrmVersionChecker::Button1Click() {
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
    if (!CheckDone) CheckVersions();
}

void TfrmVersionChecker::NMHTTP1Failure(int statusCode, const QString& reason) {
    Label1->setText(QString("Server answered: %1 %2").arg(statusCode).arg(reason).trimmed());
}

}  // namespace kestrune
