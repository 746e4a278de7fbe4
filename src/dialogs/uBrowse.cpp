#include "dialogs/uBrowse.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include "core/CommandContext.h"
#include "core/ErrorReport.h"
#include "core/FitText.h"
#include "inventory/PanelLabels.h"
#include "platform/Errors.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/qt/OwnPictures.h"
#include "platform/qt/Services.h"
#include "platform/qt/Text.h"

namespace kestrune {

namespace {

const QString kExplanation = QStringLiteral(
    "This options allows you to change the default folder where \r\n"
    "Kestrune searches for your Sonavel applications.\r\n"
    "This is usefull if you don't install Kestrune in the same folder\r\n"
    "as your other applications.\r\n"
    "It is important that this folder location is correct, because all shell-\r\n"
    "extensions use this folder to locate other applications.");

}  // namespace

TfrmBrowse::TfrmBrowse(CommandContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
    setObjectName(QStringLiteral("frmBrowse"));
    setWindowTitle(QStringLiteral("Kestrune"));
    // A fixed dialog border with only the close button.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    const QFont windowFont = formFont();
    setFont(windowFont);
    setFixedSize(330, 170);
    move(223, 195);

    StaticText1 = new QLabel(kExplanation, this);
    StaticText1->setGeometry(5, 4, 319, 89);
    StaticText1->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    StaticText1->setAlignment(Qt::AlignCenter);
    StaticText1->setFont(fontFitting(windowFont, kExplanation, StaticText1->width() - 6));
    StaticText1->setAutoFillBackground(true);
    QPalette tip = StaticText1->palette();
    tip.setColor(QPalette::Window, tip.color(QPalette::ToolTipBase));
    tip.setColor(QPalette::WindowText, tip.color(QPalette::ToolTipText));
    StaticText1->setPalette(tip);

    auto* caption = new QLabel(QStringLiteral("Current Sonavel location:"), this);
    caption->move(7, 96);
    caption->setFont(fontFitting(windowFont, caption->text(), 141 - 7 - 2));
    Label2 = new ValueLabel(QString(), this);
    Label2->setAccessibleName(caption->text());
    Label2->setGeometry(141, 96, 188, 33);
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    caption->setBuddy(Label2);

    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setGeometry(8, 112, 23, 22);
    SpeedButton1->setAutoRaise(true);
    SpeedButton1->setIcon(ownIcon(QStringLiteral("glyphs/folder.png")));
    const QString hint = QStringLiteral("Press to change default location");
    SpeedButton1->setToolTip(hint);
    SpeedButton1->setAccessibleName(hint);
    SpeedButton1->setAccessibleDescription(hint);
    connect(SpeedButton1, &QToolButton::clicked, this,
            [this] { runHandler(context_.services().dialogs(), [this] { SpeedButton1Click(); }); });

    Button2 = new QPushButton(QStringLiteral("OK"), this);
    Button2->setGeometry(84, 142, 75, 25);
    Button2->setDefault(true);
    connect(Button2, &QPushButton::clicked, this, [this] {
        if (runHandler(context_.services().dialogs(), [this] { Button2Click(); })) accept();
    });
    Button1 = new QPushButton(QStringLiteral("Cancel"), this);
    Button1->setGeometry(164, 142, 75, 25);
    connect(Button1, &QPushButton::clicked, this, &QDialog::reject);  // Esc rejects too
}

void TfrmBrowse::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

void TfrmBrowse::FormActivate() {
    shownFolder_ = context_.suiteFolder();
    Label2->setText(toQt(shownFolder_));
}

void TfrmBrowse::SpeedButton1Click() {
    QString folder = Label2->text();
    if (context_.services().dialogs().browseFolder(folder))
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
        context_.services().dialogs().showMessage(
            QStringLiteral("The new Sonavel location could not be stored in the registry.\n") +
            forThisRun);
        return;
    }
    try {
        registry.writeString("Location", context_.suiteFolder());
    } catch (const platform::AccessDenied& denied) {
        context_.services().dialogs().showAccessDenied(QString::fromUtf8(denied.what()) +
                                                       QLatin1Char('\n') + forThisRun);
    }
}

}  // namespace kestrune
