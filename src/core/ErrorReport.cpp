/*
 * Runs a handler and turns an exception that leaves it into a dialog: platform::AccessDenied gets
 * the access-denied box, and any other std::exception gets the general error box.
 */
#include "core/ErrorReport.h"

#include <QString>
#include <exception>

#include "platform/Errors.h"
#include "platform/qt/Dialogs.h"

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
