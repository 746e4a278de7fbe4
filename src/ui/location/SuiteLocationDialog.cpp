#include "ui/location/SuiteLocationDialog.h"

#include <QEvent>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "commands/CommandContext.h"
#include "commands/Dialogs.h"
#include "commands/ErrorReport.h"
#include "core/services/Services.h"
#include "core/services/Text.h"
#include "platform/Errors.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "ui/widgets/FitText.h"
#include "ui/widgets/OwnPictures.h"
#include "ui/widgets/PanelLabels.h"

namespace kestrune {

namespace {

const QString kExplanationText = QStringLiteral(
    "This options allows you to change the default folder where \r\n"
    "Kestrune searches for your Sonavel applications.\r\n"
    "This is usefull if you don't install Kestrune in the same folder\r\n"
    "as your other applications.\r\n"
    "It is important that this folder location is correct, because all shell-\r\n"
    "extensions use this folder to locate other applications.");

// The designed layout, in pixels.
constexpr QSize kDesignedSize(330, 170);
constexpr QRect kExplanation(5, 4, 319, 89);
constexpr QPoint kCaption(7, 96);
constexpr QRect kLocation(141, 96, 188, 33);
constexpr QPoint kBrowseButton(8, 112);
constexpr QPoint kOkButton(84, 142);
constexpr QPoint kCancelButton(164, 142);
constexpr int kCaptionGap = 6;
constexpr int kExplanationPadding = 3;  // inside the border, on each side
// A longer folder is elided, with the whole folder in its tooltip.
constexpr int kLocationLines = 8;

}  // namespace

TfrmBrowse::TfrmBrowse(CommandContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
    setObjectName(QStringLiteral("frmBrowse"));
    setWindowTitle(QStringLiteral("Kestrune"));
    // A fixed dialog border with only the close button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(formFont());
    setFixedSize(kDesignedSize);

    StaticText1 = new QLabel(kExplanationText, this);
    StaticText1->setGeometry(kExplanation);
    StaticText1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    StaticText1->setAlignment(Qt::AlignCenter);
    StaticText1->setAutoFillBackground(true);
    QPalette tip = StaticText1->palette();
    tip.setColor(QPalette::Window, tip.color(QPalette::ToolTipBase));
    tip.setColor(QPalette::WindowText, tip.color(QPalette::ToolTipText));
    StaticText1->setPalette(tip);

    Label1 = new QLabel(QStringLiteral("Current Sonavel location:"), this);
    Label1->move(kCaption);
    Label1->adjustSize();
    Label2 = new ValueLabel(QString(), this);
    Label2->setAccessibleName(Label1->text());
    Label2->setGeometry(kLocation);
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label1->setBuddy(Label2);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setGeometry(QRect(kBrowseButton, QSize(23, 22)));
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setIcon(ownIcon(QStringLiteral("glyphs/folder.png")));
    const QString hint = QStringLiteral("Press to change default location");
    SpeedButton1->setToolTip(hint);
    SpeedButton1->setAccessibleName(hint);
    SpeedButton1->setAccessibleDescription(hint);
    connect(SpeedButton1, &QToolButton::clicked, this,
            [this] { runHandler(context_.dialogs(), [this] { SpeedButton1Click(); }); });

    Button2 = new QPushButton(QStringLiteral("OK"), this);
    Button2->setGeometry(QRect(kOkButton, QSize(75, 25)));
    Button2->setDefault(true);
    connect(Button2, &QPushButton::clicked, this, [this] {
        if (runHandler(context_.dialogs(), [this] { Button2Click(); })) accept();
    });
    Button1 = new QPushButton(QStringLiteral("Cancel"), this);
    Button1->setGeometry(QRect(kCancelButton, QSize(75, 25)));
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);  // Esc rejects too
    fitToTexts();
}

// Set before the dialog is placed: Qt centres a dialog over its main window
// as it shows it, and the folder decides the dialog's height.
void TfrmBrowse::setVisible(bool visible) {
    if (visible && !isVisible()) {
        FormActivate();
        fitToTexts();
    }
    QDialog::setVisible(visible);
}

// A label's text changed: the folder may need more lines, or fewer.
bool TfrmBrowse::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) fitToTexts();
    return QDialog::event(event);
}

// The designed layout where the texts fit it. The explanation gets the
// room its six lines need in the window's font, the location as many lines
// as the folder needs (up to a limit), and what lies below them moves down;
// the dialog grows to hold it all.
void TfrmBrowse::fitToTexts() {
    const QFontMetrics metrics(StaticText1->font());
    const int frame = StaticText1->frameWidth() + kExplanationPadding;
    const auto lines = static_cast<int>(kExplanationText.count(QLatin1Char('\n'))) + 1;
    const QSize explanation(
        std::max(kExplanation.width(),
                 textWidth(StaticText1->font(), kExplanationText) + 2 * frame),
        std::max(kExplanation.height(), lines * metrics.lineSpacing() + 2 * frame));
    const int locationX =
        std::max(kLocation.x(), kCaption.x() + Label1->sizeHint().width() + kCaptionGap);
    const int width = std::max({kDesignedSize.width(),
                                kExplanation.x() + explanation.width() +
                                    (kDesignedSize.width() - kExplanation.right() - 1),
                                locationX + kLocation.width() + 1});
    const int locationWidth = width - 1 - locationX;
    const QFontMetrics locationMetrics(Label2->font());
    const int mostLines =
        (kLocationLines - 1) * locationMetrics.lineSpacing() + locationMetrics.height();
    const int locationHeight = std::clamp(Label2->heightForWidth(locationWidth), kLocation.height(),
                                          std::max(kLocation.height(), mostLines));
    const int down = explanation.height() - kExplanation.height();
    const int further = down + locationHeight - kLocation.height();
    const int across = (width - kDesignedSize.width()) / 2;

    StaticText1->setGeometry(QRect(kExplanation.topLeft(), explanation));
    Label1->move(kCaption + QPoint(0, down));
    Label2->setGeometry(locationX, kLocation.y() + down, locationWidth, locationHeight);
    SpeedButton1->move(kBrowseButton + QPoint(0, down));
    Button2->move(kOkButton + QPoint(across, further));
    Button1->move(kCancelButton + QPoint(across, further));
    setFixedSize(width, kDesignedSize.height() + further);
}

void TfrmBrowse::FormActivate() {
    shownFolder_ = context_.suiteFolder();
    Label2->setText(toQt(shownFolder_));
}

void TfrmBrowse::SpeedButton1Click() {
    QString folder = Label2->text();
    if (context_.dialogs().browseFolder(folder))
        Label2->setText(pathToQt(platform::nativeSeparators(pathFromQt(folder))));
}

std::string TfrmBrowse::chosenFolder() const {
    const QString text = Label2->text();
    return text == toQt(shownFolder_) ? shownFolder_ : text.toStdString();
}

// The key is created when absent: on a system without the suite's installer
// this is the only way a first start gets a suite folder. A folder that is
// not stored holds until Kestrune ends.
void TfrmBrowse::Button2Click() {
    context_.setSuiteFolder(
        platform::withTrailingSeparator(platform::nativeSeparators(chosenFolder())));
    const QString forThisRun = QStringLiteral("It is used until Kestrune ends.");
    platform::Registry registry(context_.services().registry());
    registry.setRootKey(platform::RootKey::LocalMachine);
    if (!registry.openKey("Software\\Nalvor", true) && registry.deniedKey().empty()) {
        context_.dialogs().showMessage(
            QStringLiteral("The new Sonavel location could not be stored in the registry.\n") +
            forThisRun);
        return;
    }
    try {
        registry.writeString("Location", context_.suiteFolder());
    } catch (const platform::AccessDenied& denied) {
        context_.dialogs().showAccessDenied(QString::fromUtf8(denied.what()) + QLatin1Char('\n') +
                                            forThisRun);
    }
}

}  // namespace kestrune
