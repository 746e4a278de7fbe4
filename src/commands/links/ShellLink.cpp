/*
 * Writes one shortcut file through the platform's link object. The target and its working folder
 * are given native separators and the window opens normally. A failed save becomes a
 * platform::Error that carries the save's own reason on a second line.
 */
#include "commands/links/ShellLink.h"

#include "core/services/Text.h"
#include "platform/Errors.h"
#include "platform/Paths.h"
#include "platform/ShellLinkFile.h"

namespace kestrune {

namespace {

constexpr int kShowNormal = 1;

// The paths a link keeps, with the native separators whatever they were
// given with.
std::string linkPath(const QString& path) {
    return platform::nativeSeparators(pathFromQt(path));
}

}  // namespace

QString ShellLink::workingDirectory() const {
    return pathToQt(platform::folderPart(pathFromQt(target)));
}

void ShellLink::write() const {
    platform::ShellLinkObject link;
    link.SetDescription(description.toStdString());
    link.SetPath(linkPath(target));
    link.SetShowCmd(kShowNormal);
    link.SetWorkingDirectory(linkPath(workingDirectory()));
    std::string why;
    if (!link.Save(linkPath(linkFile), &why)) {
        std::string message = platform::formatMessage("Could not save the shortcut file '%s'.",
                                                      linkFile.toStdString());
        // The reason is added only when the save gave one, so the message never ends in an empty
        // line.
        if (!why.empty()) message += "\n" + why;
        throw platform::Error(message);
    }
}

}  // namespace kestrune
