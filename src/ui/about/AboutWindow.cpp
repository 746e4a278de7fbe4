/*
 * Builds the About dialog: a fixed layout of picture, titles, text lines, two link labels, a
 * separator and an OK button, then the computed system and version lines, and finally widens the
 * window where a line needs more room. The lines come from buildLines, which runs readAboutLines
 * under runHandler, so an error stops at its step and the later lines stay empty optionals. The
 * constructor's order matters: buildLayout creates the labels that showLines fills and fitToLines
 * measures. Mouse moves over the links, seen through the event filter, and over the bare window
 * surface switch the links between black and blue.
 */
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

// Indexed with month - 1 through at(), so a month outside 1..12 throws std::out_of_range instead
// of reading past the array.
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

// One-based like copy: the first character is 1, and an absent character gives 0 because indexOf
// returns -1.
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
    // Example: 523456 gives 523.456; floor(log10) is 2, the scale is 10^4, and rounding keeps it,
    // so the text is "523.456". 1234567890 gives 1234567.89; the scale is 10^0, so it rounds to
    // 1234568 and is written "1234568.000". Zero skips the rounding because log10(0) is not
    // finite.
    double value = static_cast<double>(kilobytes) / 1000.0;
    if (value > 0) {
        const double scale =
            std::pow(10.0, 7 - static_cast<int>(std::floor(std::log10(value))) - 1);
        value = std::round(value * scale) / scale;
    }
    QLocale plain = locale;
    // Without group separators, so a large value stays a single run of digits in any locale.
    plain.setNumberOptions(QLocale::OmitGroupSeparator);
    return plain.toString(value, 'f', 3);
}

constexpr QSize kDesignedSize(368, 250);
// The x at which buildLayout places every title, text line and caption, and from which fitToLines
// measures their widths.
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
    // Fixed at 16 pixels high; the width is set later by fitToLines. Mouse tracking lets move
    // events arrive without a pressed button.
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
    // No fixed width follows for titles, so adjustSize alone sizes them to their text in the large
    // bold font.
    label->adjustSize();
    label->setMouseTracking(true);
    return label;
}

}  // namespace

// Starts black and right-aligned, which matches place and the colour that windowHovered restores.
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

// Example: a designed rect at x 236 with width 123 has right() 358; with a size hint of 150, x
// becomes 359 - 150 = 209 and the right edge stays at 358.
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
    // A text with '@' becomes a mailto address; any other text goes through fromUserInput, which
    // supplies a scheme where the text has none.
    const QUrl address = text().contains(QLatin1Char('@'))
                             ? QUrl(QStringLiteral("mailto:") + text())
                             : QUrl::fromUserInput(text());
    // Once disabled, the label returns at the isEnabled check, so a failed address is not tried
    // again.
    if (!services_.openUrl(address)) setEnabled(false);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent* event) {
    // The release must land inside the label, so pressing and then dragging off it opens nothing;
    // the base handler still runs either way.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) open();
    QLabel::mouseReleaseEvent(event);
}

// Delegates, so the lines are fully built, or stopped at an error, before any widget of the window
// exists.
AboutWindow::AboutWindow(Services& services, Dialogs& dialogs, QWidget* parent,
                         const platform::SystemInfo& system)
    : AboutWindow(services, buildLines(services, dialogs, system), parent) {}

AboutWindow::AboutWindow(Services& services, const AboutLines& lines, QWidget* parent)
    : QDialog(parent), services_(services) {
    // buildLayout must come first: showLines and fitToLines use the label pointers it sets.
    buildLayout();
    showLines(lines);
    fitToLines();
}

void AboutWindow::buildLayout() {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Kestrune"));
    // A tool window of fixed size with only the close button.
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint);
    setFont(formFont());
    // The designed size, in effect until fitToLines sets the final width at the same height.
    setFixedSize(kDesignedSize);
    setMouseTracking(true);

    // The picture sits two pixels inside this sunken box on each side.
    auto* frame = new QFrame(this);  // innerFrame
    frame->setGeometry(8, 4, 71, 237);
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Sunken);
    pictureLabel = new QLabel(this);
    pictureLabel->setGeometry(10, 6, 66, 232);
    pictureLabel->setPixmap(ownPicture(QStringLiteral("about.png")));
    pictureLabel->setAccessibleName(QStringLiteral("Sonavel"));
    pictureLabel->setMouseTracking(true);

    titleLabel(this, QStringLiteral("Sonavel"), 95, 0, 37);
    titleLabel(this, QStringLiteral("Kestrune"), 95, 38, 29);
    // Designed text that showLines replaces only when a version line was built.
    versionLabel = textLabel(this, QStringLiteral("Version 1.0 (build 13), October 1999"), 95, 74);
    creditLabel = textLabel(this, kCreditLine, 95, 92);
    webCaption = textLabel(this, QStringLiteral("Our homepage:"), 95, 112);
    webLink = new LinkLabel(kWebAddress, services_, this);
    mailCaption = textLabel(this, QStringLiteral("My e-mail address:"), 95, 128);
    mailLink = new LinkLabel(kMailAddress, services_, this);
    separatorLine = new QFrame(this);
    separatorLine->setGeometry(95, 146, 262, 6);
    separatorLine->setFrameShape(QFrame::HLine);
    separatorLine->setFrameShadow(QFrame::Sunken);
    // Empty until showLines gives them text; a line that was never built leaves its label empty.
    osLabel = textLabel(this, QString(), 95, 160);
    registrationLabel = textLabel(this, QString(), 95, 176);
    machineLabel = textLabel(this, QString(), 95, 192);

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setGeometry(288, 217, 75, 25);
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);

    // Only the two links are filtered, so only they turn blue on hover.
    mailLink->installEventFilter(this);
    webLink->installEventFilter(this);
}

// As designed where the lines fit: 368 pixels wide, the links right-aligned
// one above the other. Where a line is wider (a long system name, a font
// wider than the designed one) the window grows, and the links, the
// separator and the button keep to its right edge.
void AboutWindow::fitToLines() {
    // Example: a widest line of 400 pixels gives wanted = max(368, 95 + 400 + 10) = 505, under the
    // 600 cap, so the window is 505 wide and each line gets 505 - 95 - 3 = 407 pixels.
    const QList<QLabel*> lines{osLabel, registrationLabel, machineLabel, versionLabel, creditLabel};
    int widestLine = 0;
    for (const QLabel* line : lines)
        widestLine = std::max(widestLine, textWidth(line->font(), line->text()));
    int widestLinkRow = 0;
    for (const auto& [caption, link] :
         {std::pair{webCaption, webLink}, std::pair{mailCaption, mailLink}}) {
        // Captions get exactly their text width, so a link row is measured as caption, gap and
        // link.
        caption->setFixedWidth(textWidth(caption->font(), caption->text()));
        widestLinkRow = std::max(
            widestLinkRow, caption->width() + kLinkGap + textWidth(link->font(), link->text()));
    }
    // Grown, the lines keep the links' margin.
    const int wanted = std::max({kDesignedSize.width(), kTextLeft + widestLine + kLinkMargin,
                                 kTextLeft + widestLinkRow + kLinkMargin});
    // Wider than 600 is never used, and 368 is never undercut; a line longer than its label's
    // width is elided.
    const int width = std::min(wanted, std::max(kWidestWindow, kDesignedSize.width()));
    setFixedSize(width, kDesignedSize.height());
    for (QLabel* line : lines) line->setFixedWidth(width - kTextLeft - kLineMargin);
    const int linkRight = width - kLinkMargin;
    // 123 pixels ending at linkRight: at width 368, linkRight is 358 and the rect spans 236 to
    // 358, as designed.
    webLink->place(QRect(linkRight - 122, 113, 123, 16));
    mailLink->place(QRect(linkRight - 122, 128, 123, 16));
    // At width 368 this gives 262, the designed separator width.
    separatorLine->setFixedWidth(linkRight - 1 - kTextLeft);
    // At width 368 this gives 288, the designed x of the button.
    okButton->move(width - 80, okButton->y());
    // Centred on the desktop that shows the main window.
    const QWidget* main = parentWidget();
    // Uses the screen of the main window where there is a parent, otherwise the window's own
    // screen.
    if (const QScreen* screen = main ? main->screen() : this->screen())
        move(screen->availableGeometry().center() - rect().center());
}

QString AboutWindow::osLine(const platform::SystemInfo& system) {
    // Used twice, so the build reads as the version with the build number added: with "5.0" and
    // 2195 the text ends "version: 5.0 (build: 5.0.2195)".
    const QString version = QString::fromStdString(system.versionWin);
    return QStringLiteral("OS: ") + QString::fromStdString(system.platform) +
           QStringLiteral(" version: ") + version + QStringLiteral(" (build: ") + version +
           QLatin1Char('.') + QString::number(system.buildNumber) + QLatin1Char(')');
}

QString AboutWindow::registrationLine(const platform::SystemInfo& system) {
    return QStringLiteral("Company: ") + QString::fromStdString(system.registeredCompany) +
           QStringLiteral(", user: ") + QString::fromStdString(system.registeredOwner);
}

QString AboutWindow::machineLine(const platform::SystemInfo& system, const QLocale& locale) {
    // The memory figure is passed as kilobytes to megabytes, which divides by 1000.
    return QString::fromStdString(system.processorType) + QStringLiteral(" processor, ") +
           megabytes(system.memPhysTotal, locale) + QStringLiteral(" Mb. of physical memory");
}

QString AboutWindow::versionLine(const QString& fileVersion, int month, int year) {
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

// What the window shows as it opens, into lines of their own.
void readAboutLines(Services& services, const platform::SystemInfo& system, AboutLines& lines) {
    // The three system lines are set before the version file is read, so a failed read leaves them
    // in place.
    lines.os = AboutWindow::osLine(system);
    lines.registration = AboutWindow::registrationLine(system);
    lines.machine = AboutWindow::machineLine(system);
    platform::VersionInfo versionInfo;  // the window's own reader
    versionInfo.setRetrieveFilename(services.paths().executablePath);
    const platform::VersionRecord& record = versionInfo.record();
    // Without a write time no version line can be made; the throw leaves lines.version empty.
    if (!record.lastWrite) throw platform::Error("'' is not a valid date and time");
    // Month and year come from the write time of the executable, taken as local time.
    const QDate written = toLocalDateTime(*record.lastWrite).date();
    lines.version = AboutWindow::versionLine(QString::fromStdString(record.fileVersion),
                                             written.month(), written.year());
}

}  // namespace

AboutLines AboutWindow::buildLines(Services& services, Dialogs& dialogs,
                                   const platform::SystemInfo& system) {
    AboutLines lines;
    // Any error thrown inside goes to runHandler, and the lines set before it are still returned.
    runHandler(dialogs, [&] { readAboutLines(services, system, lines); });
    return lines;
}

void AboutWindow::showLines(const AboutLines& lines) {
    // The pairs refer to the optionals themselves, so only the lines that are present replace a
    // label's text.
    const std::pair<QLabel*, const std::optional<QString>&> systemLines[] = {
        {osLabel, lines.os},
        {registrationLabel, lines.registration},
        {machineLabel, lines.machine}};
    for (const auto& [label, text] : systemLines)
        if (text) label->setText(*text);
    if (lines.version) versionLabel->setText(*lines.version);
}

bool AboutWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseMove) {
        if (watched == webLink) webLinkHovered();
        if (watched == mailLink) mailLinkHovered();
    }
    // Returns the base result, so move events still reach the links after the colour change.
    return QDialog::eventFilter(watched, event);
}

void AboutWindow::mouseMoveEvent(QMouseEvent* event) {
    // Only the window's own surface counts, not a label, the picture or the button.
    if (!childAt(event->position().toPoint())) windowHovered();
    QDialog::mouseMoveEvent(event);
}

// The two links' colours are mutually exclusive: hovering one turns the other back to black.
void AboutWindow::webLinkHovered() {
    webLink->setLinkColour(Qt::blue);
    mailLink->setLinkColour(Qt::black);
}

void AboutWindow::mailLinkHovered() {
    mailLink->setLinkColour(Qt::blue);
    webLink->setLinkColour(Qt::black);
}

void AboutWindow::windowHovered() {
    // Only a blue link is reset, so a link that is already black gets no new palette.
    for (LinkLabel* link : {mailLink, webLink})
        if (link->linkColour() == QColor(Qt::blue)) link->setLinkColour(Qt::black);
}

}  // namespace kestrune
