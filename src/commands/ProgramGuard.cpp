#include "commands/ProgramGuard.h"

#include <QStringList>

#include "commands/CommandContext.h"
#include "commands/Dialogs.h"
#include "core/services/Services.h"
#include "core/services/Text.h"

namespace kestrune {

QString searchProblemText(const SearchProblem& problem) {
    QString folder = toQt(problem.folder);
    switch (problem.access) {
        case platform::FolderAccess::Missing:
            return QStringLiteral("the folder %1 does not exist").arg(folder);
        case platform::FolderAccess::NotAFolder:
            // Named as the file it is, without the separator the search added.
            while (folder.size() > 1 &&
                   (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))))
                folder.chop(1);
            return QStringLiteral("%1 is not a folder").arg(folder);
        case platform::FolderAccess::Unreadable:
            return QStringLiteral("the folder %1 could not be read (%2)")
                .arg(folder, toQt(problem.reason));
        case platform::FolderAccess::Listable:
            break;
    }
    return {};
}

QString notFoundReason(const ProgramState& state) {
    QStringList clauses;
    for (const SearchProblem& problem : state.problems) clauses << searchProblemText(problem);
    return clauses.join(QStringLiteral("; "));
}

QString stillSearchedMessage(ProgramId id) {
    return QString::fromLatin1(SuiteCatalogue::program(id).shownName) +
           QStringLiteral(" is still being searched");
}

bool refuseWhileSearching(CommandContext& context, std::span<const ProgramId> programs) {
    QStringList lines;
    for (ProgramId id : programs)
        if (context.programState(id).searching()) lines << stillSearchedMessage(id);
    if (lines.isEmpty()) return false;
    context.services().dialogs().showMessage(lines.join(QLatin1Char('\n')));
    return true;
}

bool refuseUnlessFound(CommandContext& context, ProgramId id) {
    if (refuseWhileSearching(context, {&id, 1})) return true;
    if (context.programState(id).found()) return false;
    context.services().dialogs().showMessage(
        QString::fromLatin1(SuiteCatalogue::program(id).notFoundText));
    return true;
}

}  // namespace kestrune
