/*
 * Rewrites a delete command's History line into its nothing-deleted form, chosen by how the line
 * is worded.
 */
#include "commands/shell/DeletionLines.h"

namespace kestrune {

QString nothingDeletedLine(const QString& deletedLine) {
    const QString deletedAfter = QStringLiteral(" deleted.");
    const QString deletedBefore = QStringLiteral("Deleted ");
    if (deletedLine.endsWith(deletedAfter))
        return deletedLine.chopped(deletedAfter.size()) +
               QStringLiteral(" was not there: nothing deleted");
    if (deletedLine.startsWith(deletedBefore)) {
        const QString what = deletedLine.mid(deletedBefore.size());
        return what.left(1).toUpper() + what.mid(1) +
               QStringLiteral(" were not there: nothing deleted");
    }
    // A line in neither form keeps its text and gets this ending: "Removed X" becomes "Removed X:
    // nothing was there to delete".
    return deletedLine + QStringLiteral(": nothing was there to delete");
}

}  // namespace kestrune
