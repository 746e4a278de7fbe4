#include "commands/links/ProgramGroup.h"

#include "commands/CommandContext.h"
#include "commands/Dialogs.h"
#include "commands/links/ShellFolders.h"
#include "commands/links/Shortcuts.h"
#include "core/services/Services.h"
#include "core/services/Text.h"
#include "platform/Errors.h"
#include "platform/FileSystem.h"
#include "platform/Paths.h"

namespace kestrune {

namespace {

// Characters no Windows folder name may hold; a group is a Start-menu folder.
const QString kForbiddenCharacters = QStringLiteral("\\/:*?\"<>|");

enum class GroupFolder { Created, Existing };

[[noreturn]] void refuse(const QString& folder, const QString& reason) {
    throw platform::Error((QStringLiteral("Could not create the program group folder '") + folder +
                           QStringLiteral("': ") + reason)
                              .toStdString());
}

bool isFolder(const QString& path) {
    return platform::isFolder(path.toStdString());
}

bool holdsForbiddenCharacter(const QString& name) {
    for (const QChar c : name)
        if (c.unicode() < 0x20 || kForbiddenCharacters.contains(c)) return true;
    return false;
}

// A name that names no folder of its own would put the links into the
// Programs folder or above it.
void refuseUnfitName(const QString& folder, const QString& name) {
    // Blanks alone make a folder that looks like none.
    if (name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        refuse(folder, QStringLiteral("the group needs a name of its own."));
    if (holdsForbiddenCharacter(name))
        refuse(folder, QStringLiteral("a group name may not hold any of ") +
                           kForbiddenCharacters.split(QString(), Qt::SkipEmptyParts).join(' ') +
                           QStringLiteral(" or control characters."));
}

// Creates the last level only. A folder of the same name in other letter case
// is the same group, as on Windows; `folder` then names it as it is spelt.
GroupFolder createGroupFolder(QString& folder) {
    const QString existing =
        QString::fromStdString(platform::resolveCaseInsensitive(folder.toStdString()));
    if (existing != folder && isFolder(existing)) {
        folder = existing;
        return GroupFolder::Existing;
    }
    std::string error;
    switch (platform::createFolder(folder.toStdString(), error)) {
        case platform::FolderCreation::Created:
            return GroupFolder::Created;
        case platform::FolderCreation::Existing:
            return GroupFolder::Existing;
        case platform::FolderCreation::Failed:
            break;
    }
    refuse(folder, QString::fromLocal8Bit(error.c_str()) + QLatin1Char('.'));
}

bool continueInExistingGroup(Dialogs& dialogs, const QString& name) {
    return dialogs.askYesNo(QStringLiteral("Group ") + name + QStringLiteral(" already exists.") +
                                QLatin1Char('\n') + QStringLiteral("Continue in existing group?"),
                            QStringLiteral("Confirm"));
}

}  // namespace

void makeProgramGroup(CommandContext& context) {
    Services& services = context.services();
    const QString programs = programsFolder(services);
    QString name = QStringLiteral("Orbisk");
    if (programs.isEmpty() || refuseSuiteLinksWhileSearching(context)) return;
    if (!context.dialogs().inputQuery(QStringLiteral("New group"),
                                      QStringLiteral("Enter a name for the programgroup:"), name))
        return;
    QString folder = joinPath(programs, name);
    refuseUnfitName(folder, name);
    if (const auto tooLong =
            platform::fileNameLengthProblem(pathFromQt(programs), pathFromQt(name));
        !tooLong.empty())
        refuse(folder, QString::fromStdString(tooLong) + QLatin1Char('.'));
    if (createGroupFolder(folder) == GroupFolder::Existing &&
        !continueInExistingGroup(context.dialogs(), name))
        return;
    const QStringList notFound = writeSuiteLinks(context, folder);
    QString line = name + QStringLiteral(" program-group created in Startmenu");
    // A group that lacks a program says which, as the "All" link commands do.
    if (!notFound.isEmpty())
        line += QStringLiteral(", without ") + namesText(notFound) +
                (notFound.size() == 1 ? QStringLiteral(": it was not found")
                                      : QStringLiteral(": they were not found"));
    context.addHistoryLine(line);
}

}  // namespace kestrune
