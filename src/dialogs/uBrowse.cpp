#include "dialogs/uBrowse.h"

namespace kestrune {

TfrmBrowse::TfrmBrowse(TfrmMain& main, QWidget* parent) : QDialog(parent), main_(main) {
    setObjectName(QStringLiteral("frmBrowse"));
    setWindowTitle(QStringLiteral("Kestrune"));
}

}  // namespace kestrune
