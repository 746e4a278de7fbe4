#include "ui/about/AboutWindow.h"

#include <QDateTime>
#include <QFrame>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <array>
#include <cmath>

#include "commands/Dialogs.h"
#include "commands/ErrorReport.h"
#include "core/services/FileTimeText.h"
#include "core/services/Services.h"
#include "platform/Errors.h"
#include "platform/VersionInfo.h"
#include "ui/widgets/FitText.h"
#include "ui/widgets/OwnPictures.h"
#include "ui/widgets/PanelLabels.h"

namespace kestrune {

namespace {

const QString kWebAddress = QStringLiteral("www.sonavel.example");
const QString kMailAddress = QStringLiteral("info@sonavel.example");
const QString kCreditLine = QStringLiteral("Written by the Kestrune developers");

constexpr std::array<const char*, 12> kMonths{"January",   "February", "March",    "April",
                                              "May",       "June",     "July",     "August",
                                              "September", "October",  "November", "December"};

// Copy(text, start, count) with 1-based positions: a start below 1 counts
// as 1, a count below 1 gives nothing, a count past the end stops there.
QString copy(const QString& text, qsizetype start, qsizetype count) {
    if (start < 1) start = 1;
    if (count < 1 || start > text.size()) return {};
    return text.mid(start - 1, count);
}

qsizetype position(QChar needle, const QString& text) {
    return text.indexOf(needle) + 1;
}

// Everything after the third dot; empty when there are fewer parts.
QString fourthPart(const QString& version) {
    const QStringList parts = version.split(QLatin1Char('.'));
    return parts.size() >= 4 ? parts.mid(3).join(QLatin1Char('.')) : QString();
}

// Rounded to seven significant digits, written with three decimals.
QString megabytes(std::uint64_t kilobytes, const QLocale& locale) {
    double value = static_cast<double>(kilobytes) / 1000.0;
    if (value > 0) {
        const double scale =
            std::pow(10.0, 7 - static_cast<int>(std::floor(std::log10(value))) - 1);
        value = std::round(value * scale) / scale;
    }
    QLocale plain = locale;
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(value, 'f', 3);
}

constexpr QSize kDesignedSize(368, 250);
constexpr int kTextLeft = 95;
// From the window's right edge: the designed text lines end 3 pixels
// before it, the links and the separator 10.
constexpr int kLineMargin = 3;
constexpr int kLinkMargin = 10;
constexpr int kLinkGap = 8;  // between a link's caption and the link
// The window grows to show its lines whole, up to this width; a line wider
// still is elided, with the whole line in its tooltip.
constexpr int kWidestWindow = 600;

// System facts come from the system and the store: plain text in the
// window's font.
QLabel* textLabel(QWidget* parent, const QString& text, int x, int y) {
    auto* label = new ValueLabel(text, parent);
    label->move(x, y);
    label->setFixedHeight(16);
    label->setMouseTracking(true);
    return label;
}

QLabel* titleLabel(QWidget* parent, const QString& text, int x, int y, int pixelSize) {
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixelSize);
    font.setBold(true);
    label->setFont(font);
    label->move(x, y);
    label->adjustSize();
    label->setMouseTracking(true);
    return label;
}

}  // namespace

LinkLabel::LinkLabel(const QString& text, Services& services, QWidget* parent)
    : QLabel(parent), services_(services) {
    setTextFormat(Qt::PlainText);
    setText(text);
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setCursor(Qt::PointingHandCursor);
    setMouseTracking(true);
    setLinkColour(Qt::black);
}

void LinkLabel::setLinkColour(const QColor& colour) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, colour);
    setPalette(palette);
}

void LinkLabel::place(const QRect& designed) {
    // Right-aligned: a text wider than designed grows to the left.
    const int width = std::max(designed.width(), sizeHint().width());
    setGeometry(designed.right() + 1 - width, designed.top(), width, designed.height());
}

QColor LinkLabel::linkColour() const {
    return palette().color(QPalette::WindowText);
}

void LinkLabel::open() {
    if (!isEnabled()) return;
    const QUrl address = text().contains(QLatin1Char('@'))
                             ? QUrl(QStringLiteral("mailto:") + text())
                             : QUrl::fromUserInput(text());
    if (!services_.openUrl(address)) setEnabled(false);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) open();
    QLabel::mouseReleaseEvent(event);
}

TfrmAbout::TfrmAbout(Services& services, Dialogs& dialogs, QWidget* parent,
                     const platform::SystemInfo& system)
    : TfrmAbout(services, buildLines(services, dialogs, system), parent) {}

TfrmAbout::TfrmAbout(Services& services, const AboutLines& lines, QWidget* parent)
    : QDialog(parent), services_(services) {
    buildLayout();
    showLines(lines);
    fitToLines();
}

void TfrmAbout::buildLayout() {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Kestrune"));
    // A tool window of fixed size with only the close button.
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setFont(formFont());
    setFixedSize(kDesignedSize);
    setMouseTracking(true);

    auto* frame = new QFrame(this);  // Bevel2
    frame->setGeometry(8, 4, 71, 237);
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Sunken);
    Image1 = new QLabel(this);
    Image1->setGeometry(10, 6, 66, 232);
    Image1->setPixmap(ownPicture(QStringLiteral("about.png")));
    Image1->setAccessibleName(QStringLiteral("Sonavel"));
    Image1->setMouseTracking(true);

    titleLabel(this, QStringLiteral("Sonavel"), 95, 0, 37);
    titleLabel(this, QStringLiteral("Kestrune"), 95, 38, 29);
    LMDSimpleLabel4 =
        textLabel(this, QStringLiteral("Version 1.0 (build 13), October 1999"), 95, 74);
    LMDSimpleLabel5 = textLabel(this, kCreditLine, 95, 92);
    LMDSimpleLabel6 = textLabel(this, QStringLiteral("Our homepage:"), 95, 112);
    LMDSimpleLabel9 = new LinkLabel(kWebAddress, services_, this);
    LMDSimpleLabel7 = textLabel(this, QStringLiteral("My e-mail address:"), 95, 128);
    LMDSimpleLabel8 = new LinkLabel(kMailAddress, services_, this);
    Bevel1 = new QFrame(this);
    Bevel1->setGeometry(95, 146, 262, 6);
    Bevel1->setFrameShape(QFrame::HLine);
    Bevel1->setFrameShadow(QFrame::Sunken);
    LMDSimpleLabel1 = textLabel(this, QString(), 95, 160);
    LMDSimpleLabel2 = textLabel(this, QString(), 95, 176);
    LMDSimpleLabel3 = textLabel(this, QString(), 95, 192);

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setGeometry(288, 217, 75, 25);
    Button1->setDefault(true);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);

    LMDSimpleLabel8->installEventFilter(this);
    LMDSimpleLabel9->installEventFilter(this);
}

// As designed where the lines fit: 368 pixels wide, the links right-aligned
// one above the other. Where a line is wider (a long system name, a font
// wider than the designed one) the window grows, and the links, the
// separator and the button keep to its right edge.
void TfrmAbout::fitToLines() {
    const QList<QLabel*> lines{LMDSimpleLabel1, LMDSimpleLabel2, LMDSimpleLabel3, LMDSimpleLabel4,
                               LMDSimpleLabel5};
    int widestLine = 0;
    for (const QLabel* line : lines)
        widestLine = std::max(widestLine, textWidth(line->font(), line->text()));
    int widestLinkRow = 0;
    for (const auto& [caption, link] : {std::pair{LMDSimpleLabel6, LMDSimpleLabel9},
                                        std::pair{LMDSimpleLabel7, LMDSimpleLabel8}}) {
        caption->setFixedWidth(textWidth(caption->font(), caption->text()));
        widestLinkRow = std::max(
            widestLinkRow, caption->width() + kLinkGap + textWidth(link->font(), link->text()));
    }
    // Grown, the lines keep the links' margin.
    const int wanted = std::max({kDesignedSize.width(), kTextLeft + widestLine + kLinkMargin,
                                 kTextLeft + widestLinkRow + kLinkMargin});
    const int width = std::min(wanted, std::max(kWidestWindow, kDesignedSize.width()));
    setFixedSize(width, kDesignedSize.height());
    for (QLabel* line : lines) line->setFixedWidth(width - kTextLeft - kLineMargin);
    const int linkRight = width - kLinkMargin;
    LMDSimpleLabel9->place(QRect(linkRight - 122, 113, 123, 16));
    LMDSimpleLabel8->place(QRect(linkRight - 122, 128, 123, 16));
    Bevel1->setFixedWidth(linkRight - 1 - kTextLeft);
    Button1->move(width - 80, Button1->y());
    // Centred on the desktop that shows the main window.
    const QWidget* main = parentWidget();
    if (const QScreen* screen = main ? main->screen() : this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

QString TfrmAbout::systemLine1(const platform::SystemInfo& system) {
    const QString version = QString::fromStdString(system.versionWin);
    return QStringLiteral("OS: ") + QString::fromStdString(system.platform) +
           QStringLiteral(" version: ") + version + QStringLiteral(" (build: ") + version +
           QLatin1Char('.') + QString::number(system.buildNumber) + QLatin1Char(')');
}

QString TfrmAbout::systemLine2(const platform::SystemInfo& system) {
    return QStringLiteral("Company: ") + QString::fromStdString(system.registeredCompany) +
           QStringLiteral(", user: ") + QString::fromStdString(system.registeredOwner);
}

QString TfrmAbout::systemLine3(const platform::SystemInfo& system, const QLocale& locale) {
    return QString::fromStdString(system.processorType) + QStringLiteral(" processor, ") +
           megabytes(system.memPhysTotal, locale) + QStringLiteral(" Mb. of physical memory");
}

QString TfrmAbout::versionLine(const QString& fileVersion, int month, int year) {
    const QString& v = fileVersion;
    const qsizetype p1 = position(QLatin1Char('.'), v);
    const QString a = copy(v, p1 + 1, v.size() - p1 - 1);
    const qsizetype p2 = position(QLatin1Char('.'), a);
    const QString versionPart = copy(v, 1, p1 + p2 - 1);
    return QStringLiteral("Version: ") + versionPart + QStringLiteral(" (build ") + fourthPart(v) +
           QStringLiteral("), ") + QString::fromLatin1(kMonths.at(month - 1)) + QLatin1Char(' ') +
           QString::number(year);
}

namespace {

// FormCreate of the window as designed, into lines of their own.
void FormCreate(Services& services, const platform::SystemInfo& system, AboutLines& lines) {
    lines.system1 = TfrmAbout::systemLine1(system);
    lines.system2 = TfrmAbout::systemLine2(system);
    lines.system3 = TfrmAbout::systemLine3(system);
    platform::VersionInfo LMDVersionInfo1;  // the window's own reader
    LMDVersionInfo1.setRetrieveFilename(services.paths().executablePath);
    const platform::VersionRecord& record = LMDVersionInfo1.record();
    if (!record.lastWrite) throw platform::Error("'' is not a valid date and time");
    const QDate written = toLocalDateTime(*record.lastWrite).date();
    lines.version = TfrmAbout::versionLine(QString::fromStdString(record.fileVersion),
                                           written.month(), written.year());
}

}  // namespace

AboutLines TfrmAbout::buildLines(Services& services, Dialogs& dialogs,
                                 const platform::SystemInfo& system) {
    AboutLines lines;
    runHandler(dialogs, [&] { FormCreate(services, system, lines); });
    return lines;
}

void TfrmAbout::showLines(const AboutLines& lines) {
    const std::pair<QLabel*, const std::optional<QString>&> systemLines[] = {
        {LMDSimpleLabel1, lines.system1},
        {LMDSimpleLabel2, lines.system2},
        {LMDSimpleLabel3, lines.system3}};
    for (const auto& [label, text] : systemLines)
        if (text) label->setText(*text);
    if (lines.version) LMDSimpleLabel4->setText(*lines.version);
}

bool TfrmAbout::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        if (watched == LMDSimpleLabel9) LMDSimpleLabel9MouseMove();
        if (watched == LMDSimpleLabel8) LMDSimpleLabel8MouseMove();
    }
    return QDialog::eventFilter(watched, event);
}

void TfrmAbout::mouseMoveEvent(QMouseEvent* event) {
    // Only the window's own surface counts, not a label, the picture or the button.
    if (!childAt(event->position().toPoint())) FormMouseMove();
    QDialog::mouseMoveEvent(event);
}

void TfrmAbout::LMDSimpleLabel9MouseMove() {
    LMDSimpleLabel9->setLinkColour(Qt::blue);
    LMDSimpleLabel8->setLinkColour(Qt::black);
}

void TfrmAbout::LMDSimpleLabel8MouseMove() {
    LMDSimpleLabel8->setLinkColour(Qt::blue);
    LMDSimpleLabel9->setLinkColour(Qt::black);
}

void TfrmAbout::FormMouseMove() {
    for (LinkLabel* link : {LMDSimpleLabel8, LMDSimpleLabel9})
        if (link->linkColour() == QColor(Qt::blue)) link->setLinkColour(Qt::black);
}

}  // namespace kestrune
