#include "app/RegMain.h"

namespace kestrune {

TfrmMain::TfrmMain(Services& services, QWidget* parent) : QMainWindow(parent), services_(services) {
    setWindowTitle(QStringLiteral("Sonavel Kestrune Utility"));
}

}  // namespace kestrune
