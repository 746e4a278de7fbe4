/*
 * Guards for commands that need to know where a program is. Each one shows its message through the
 * context's dialogs and returns true when the command must stop.
 */
#include "commands/ProgramGuard.h"

#include <QStringList>

#include "commands/CommandContext.h"
#include "commands/Dialogs.h"

namespace kestrune {

QString stillSearchedMessage(ProgramId id) {
    return QString::fromLatin1(SuiteCatalogue::program(id).shownName) +
           QStringLiteral(" is still being searched");
}

bool refuseWhileSearching(CommandContext& context, std::span<const ProgramId> programs) {
    QStringList lines;
    for (ProgramId id : programs)
        if (context.programState(id).searching()) lines << stillSearchedMessage(id);
    // When no program is still being searched, nothing is shown and the command may go on.
    if (lines.isEmpty()) return false;
    context.dialogs().showMessage(lines.join(QLatin1Char('\n')));
    return true;
}

bool refuseUnlessFound(CommandContext& context, ProgramId id) {
    // The span covers just `id`. A running search is reported instead of the not-found text.
    if (refuseWhileSearching(context, {&id, 1})) return true;
    if (context.programState(id).found()) return false;
    context.dialogs().showMessage(QString::fromLatin1(SuiteCatalogue::program(id).notFoundText));
    return true;
}

}  // namespace kestrune
