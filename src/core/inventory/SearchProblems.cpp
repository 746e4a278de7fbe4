/*
 * Turns the folders a search could not walk into clauses of text: one clause per SearchProblem,
 * worded by its access kind, and all of them joined for a program that was not found.
 */
#include "core/inventory/SearchProblems.h"

#include <QStringList>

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
            // Trailing separators are stripped here but one character is always kept: "/x//" reads
            // "/x", and "/" stays "/".
            return QStringLiteral("%1 is not a folder").arg(folder);
        case platform::FolderAccess::Unreadable:
            return QStringLiteral("the folder %1 could not be read (%2)")
                .arg(folder, toQt(problem.reason));
        case platform::FolderAccess::Listable:
            // Listable gives empty text; searchProblems keeps no such entry, so notFoundReason
            // never gets one from it.
            break;
    }
    return {};
}

QString notFoundReason(const ProgramState& state) {
    QStringList clauses;
    for (const SearchProblem& problem : state.problems) clauses << searchProblemText(problem);
    // A state with no problems gives an empty string.
    return clauses.join(QStringLiteral("; "));
}

}  // namespace kestrune
