#include "dialogs/uAbout.h"

namespace kestrune {

TfrmAbout::TfrmAbout(Services& services, QWidget* parent) : QDialog(parent), services_(services) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Kestrune"));
}

}  // namespace kestrune
