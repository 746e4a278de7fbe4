/*
 * Runs a handler, turning a thrown standard exception into a dialog and a false result.
 */
#include "commands/ErrorReport.h"

#include <QString>
#include <exception>

#include "commands/Dialogs.h"
#include "platform/Errors.h"

namespace kestrune {

bool runHandler(Dialogs& dialogs, const std::function<void()>& handler) {
    try {
        handler();
        return true;
    } catch (const platform::AccessDenied& denied) {
        dialogs.showAccessDenied(QString::fromUtf8(denied.what()));
    } catch (const std::exception& error) {
        dialogs.showError(QString::fromUtf8(error.what()));
    }
    return false;
}

}  // namespace kestrune
