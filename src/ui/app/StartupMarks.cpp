/*
 * Writes the given startup mark as an info message of the startup category.
 */
#include "ui/app/StartupMarks.h"

namespace kestrune {

Q_LOGGING_CATEGORY(lcStartup, "kestrune.startup", QtWarningMsg)

void markStartup(const char* what) {
    qCInfo(lcStartup, "%s", what);
}

}  // namespace kestrune
