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

SuiteLocationDialog::SuiteLocationDialog(CommandContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
    setObjectName(QStringLiteral("frmBrowse"));
    setWindowTitle(QStringLiteral("Kestrune"));
    // A fixed dialog border with only the close button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFont(formFont());
    setFixedSize(kDesignedSize);

    explanationLabel = new QLabel(kExplanationText, this);
    explanationLabel->setGeometry(kExplanation);
    explanationLabel->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    explanationLabel->setAlignment(Qt::AlignCenter);
    explanationLabel->setAutoFillBackground(true);
    QPalette tip = explanationLabel->palette();
    tip.setColor(QPalette::Window, tip.color(QPalette::ToolTipBase));
    tip.setColor(QPalette::WindowText, tip.color(QPalette::ToolTipText));
    explanationLabel->setPalette(tip);

    locationCaption = new QLabel(QStringLiteral("Current Sonavel location:"), this);
    locationCaption->move(kCaption);
    locationCaption->adjustSize();
    folderLabel = new ValueLabel(QString(), this);
    folderLabel->setAccessibleName(locationCaption->text());
    folderLabel->setGeometry(kLocation);
    folderLabel->setWordWrap(true);
    folderLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    locationCaption->setBuddy(folderLabel);

    browseButton = new QToolButton(this);
    browseButton->setGeometry(QRect(kBrowseButton, QSize(23, 22)));
    browseButton->setAutoRaise(true);
    browseButton->setIcon(ownIcon(QStringLiteral("glyphs/folder.png")));
    const QString hint = QStringLiteral("Press to change default location");
    browseButton->setToolTip(hint);
    browseButton->setAccessibleName(hint);
    browseButton->setAccessibleDescription(hint);
    connect(browseButton, &QToolButton::clicked, this,
            [this] { runHandler(context_.dialogs(), [this] { browseClicked(); }); });

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setGeometry(QRect(kOkButton, QSize(75, 25)));
    okButton->setDefault(true);
    connect(okButton, &QPushButton::clicked, this, [this] {
        if (runHandler(context_.dialogs(), [this] { okClicked(); })) accept();
    });
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setGeometry(QRect(kCancelButton, QSize(75, 25)));
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);  // Esc rejects too
    fitToTexts();
}

// Set before the dialog is placed: Qt centres a dialog over its main window
// as it shows it, and the folder decides the dialog's height.
void SuiteLocationDialog::setVisible(bool visible) {
    if (visible && !isVisible()) {
        showSuiteFolder();
        fitToTexts();
    }
    QDialog::setVisible(visible);
}

// A label's text changed: the folder may need more lines, or fewer.
bool SuiteLocationDialog::event(QEvent* event) {
    if (event->type() == QEvent::LayoutRequest) fitToTexts();
    return QDialog::event(event);
}

// The designed layout where the texts fit it. The explanation gets the
// room its six lines need in the window's font, the location as many lines
// as the folder needs (up to a limit), and what lies below them moves down;
// the dialog grows to hold it all.
void SuiteLocationDialog::fitToTexts() {
    const QFontMetrics metrics(explanationLabel->font());
    const int frame = explanationLabel->frameWidth() + kExplanationPadding;
    const auto lines = static_cast<int>(kExplanationText.count(QLatin1Char('\n'))) + 1;
    const QSize explanation(
        std::max(kExplanation.width(),
                 textWidth(explanationLabel->font(), kExplanationText) + 2 * frame),
        std::max(kExplanation.height(), lines * metrics.lineSpacing() + 2 * frame));
    const int locationX =
        std::max(kLocation.x(), kCaption.x() + locationCaption->sizeHint().width() + kCaptionGap);
    const int width = std::max({kDesignedSize.width(),
                                kExplanation.x() + explanation.width() +
                                    (kDesignedSize.width() - kExplanation.right() - 1),
                                locationX + kLocation.width() + 1});
    const int locationWidth = width - 1 - locationX;
    const QFontMetrics locationMetrics(folderLabel->font());
    const int mostLines =
        (kLocationLines - 1) * locationMetrics.lineSpacing() + locationMetrics.height();
    const int locationHeight =
        std::clamp(folderLabel->heightForWidth(locationWidth), kLocation.height(),
                   std::max(kLocation.height(), mostLines));
    const int down = explanation.height() - kExplanation.height();
    const int further = down + locationHeight - kLocation.height();
    const int across = (width - kDesignedSize.width()) / 2;

    explanationLabel->setGeometry(QRect(kExplanation.topLeft(), explanation));
    locationCaption->move(kCaption + QPoint(0, down));
    folderLabel->setGeometry(locationX, kLocation.y() + down, locationWidth, locationHeight);
    browseButton->move(kBrowseButton + QPoint(0, down));
    okButton->move(kOkButton + QPoint(across, further));
    cancelButton->move(kCancelButton + QPoint(across, further));
    setFixedSize(width, kDesignedSize.height() + further);
}

void SuiteLocationDialog::showSuiteFolder() {
    shownFolder_ = context_.suiteFolder();
    folderLabel->setText(toQt(shownFolder_));
}

void SuiteLocationDialog::browseClicked() {
    QString folder = folderLabel->text();
    if (context_.dialogs().browseFolder(folder))
        folderLabel->setText(pathToQt(platform::nativeSeparators(pathFromQt(folder))));
}

std::string SuiteLocationDialog::chosenFolder() const {
    const QString text = folderLabel->text();
    return text == toQt(shownFolder_) ? shownFolder_ : text.toStdString();
}

// The key is created when absent: on a system without the suite's installer
// this is the only way a first start gets a suite folder. A folder that is
// not stored holds until Kestrune ends.
void SuiteLocationDialog::okClicked() {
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
