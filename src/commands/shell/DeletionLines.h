#pragma once

#include <QString>

namespace kestrune {

// The History line of a delete command that found nothing to delete, made
// from the line it logs when it deletes: "Shell-extension for Lumeric
// deleted." gives "Shell-extension for Lumeric was not there: nothing
// deleted", "Deleted Window settings Quenta" gives "Window settings Quenta
// were not there: nothing deleted".
QString nothingDeletedLine(const QString& deletedLine);

}  // namespace kestrune
