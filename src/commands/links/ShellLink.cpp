#include "commands/links/ShellLink.h"

#include <array>
#include <utility>

#include "core/services/Text.h"
#include "platform/Errors.h"
#include "platform/Paths.h"
#include "platform/ShellLinkFile.h"

namespace kestrune {

namespace {

constexpr int kShowNormal = 1;
constexpr int kShowMaximized = 3;
constexpr int kShowMinimize = 6;

constexpr std::array<std::pair<TShellLink::TWindowState, int>, 3> kShowCommands = {{
    {TShellLink::wsNormal, kShowNormal},
    {TShellLink::wsMinimized, kShowMinimize},
    {TShellLink::wsMaximized, kShowMaximized},
}};

int showCommandFor(TShellLink::TWindowState state) {
    for (const auto& [windowState, command] : kShowCommands) {
        if (windowState == state) return command;
    }
    return kShowNormal;
}

// The window state for a show command; `current` for one without a match.
TShellLink::TWindowState windowStateFor(int command, TShellLink::TWindowState current) {
    for (const auto& [windowState, showCommand] : kShowCommands) {
        if (showCommand == command) return windowState;
    }
    return current;
}

std::string text(const QString& value) {
    return value.toStdString();
}
QString text(const std::string& value) {
    return QString::fromStdString(value);
}

// The paths a link keeps, with the native separators whatever they were
// given with.
std::string linkPath(const QString& path) {
    return platform::nativeSeparators(pathFromQt(path));
}

}  // namespace

TShellLink::TShellLink(QObject* owner) : QObject(owner) {
    FWindowState = wsNormal;
}

TShellLink::~TShellLink() = default;

void TShellLink::Write() {
    platform::ShellLinkObject link;
    link.SetArguments(text(FArguments));
    link.SetDescription(text(FDescription));
    link.SetHotkey(FHotKey);
    if (!FIconFile.isEmpty())
        link.SetIconLocation(linkPath(FIconFile), static_cast<int>(FIconIndex));
    link.SetPath(linkPath(FProgramFile));
    link.SetShowCmd(showCommandFor(FWindowState));
    // Each link starts in its own target's folder unless one was chosen.
    if (FWorkingDirectory.isEmpty() || FWorkingDirectoryDerived) {
        FWorkingDirectory = pathToQt(platform::folderPart(pathFromQt(FProgramFile)));
        FWorkingDirectoryDerived = true;
    }
    link.SetWorkingDirectory(linkPath(FWorkingDirectory));
    std::string why;
    if (!link.Save(linkPath(FLinkFile), &why)) {
        std::string message =
            platform::formatMessage("Could not save the shortcut file '%s'.", text(FLinkFile));
        if (!why.empty()) message += "\n" + why;
        throw platform::Error(message);
    }
}

void TShellLink::Read() {
    platform::ShellLinkObject link;
    link.Load(pathFromQt(FLinkFile));
    FArguments = text(link.GetArguments());
    FDescription = text(link.GetDescription());
    FHotKey = link.GetHotkey();
    int iconIndex = 0;
    FIconFile = pathToQt(link.GetIconLocation(iconIndex));
    FIconIndex = static_cast<quint32>(iconIndex);
    FProgramFile = pathToQt(link.GetPath());
    FWindowState = windowStateFor(link.GetShowCmd(), FWindowState);
    SetWorkingDirectory(pathToQt(link.GetWorkingDirectory()));
}

}  // namespace kestrune
