#include "ui/inventory/PlayerPanelFill.h"

#include <array>
#include <string>
#include <vector>

#include "commands/CommandContext.h"
#include "core/services/FileTimeText.h"
#include "core/services/Services.h"
#include "core/services/Text.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Registry.h"
#include "platform/VersionInfo.h"
#include "ui/inventory/PlayerPanel.h"

namespace kestrune {

namespace {

using Value = PlayerPanel::Value;

const QString kNoPlayer = QStringLiteral("No program associated with MP3-Files on your computer.");
// The reader gives no times for a file it cannot find.
const QString kPlayerFileNotFound = QStringLiteral("<player file not found>");
const QString kPlayMarker = QStringLiteral("%1");
constexpr QChar kQuote = QLatin1Char('"');

// Drops blanks and control characters at both ends.
QString trimmedOfControls(const QString& text) {
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= 0x20) ++first;
    while (last > first && text.at(last - 1).unicode() <= 0x20) --last;
    return text.mid(first, last - first);
}

// The program part of a Play command: everything before the file argument,
// with a leading quote dropped and the text cut at any later quote.
QString playerPathFromCommand(QString command) {
    const qsizetype marker = command.indexOf(kPlayMarker);
    if (marker >= 0) command.truncate(marker);
    for (qsizetype quote = command.indexOf(kQuote); quote >= 0; quote = command.indexOf(kQuote)) {
        if (quote == 0)
            command.remove(0, 1);
        else
            command.truncate(quote);
    }
    return trimmedOfControls(command);
}

// The command of the verb that plays the type's files: "Play", else the
// verb a double click runs (the one the "shell" key names first, else
// "open"), as a type registered by a newer player often has no Play verb.
// Empty when the class has none of them.
QString playCommand(platform::Registry& registry, const std::string& className) {
    std::vector<std::string> verbs{"Play"};
    if (registry.openKey(className + "\\shell", false)) {
        const std::string named = registry.readString("");
        const std::string first = named.substr(0, named.find(','));
        if (!first.empty()) verbs.push_back(first);
        registry.closeKey();
    }
    verbs.push_back("open");
    for (const std::string& verb : verbs) {
        if (!registry.openKey(className + "\\shell\\" + verb + "\\Command", false)) continue;
        const QString command = toQt(registry.readString(""));
        registry.closeKey();
        return command;
    }
    return {};
}

// Reads the MP3 file type: sets the description when the class key opens and
// returns the player path, or an empty text when no program is registered
// to play the type.
QString registeredPlayer(Services& services, PlayerPanel& panel) {
    platform::Registry registry(services.registry());
    registry.setRootKey(platform::RootKey::ClassesRoot);
    if (!registry.openKey(".MP3", false)) return {};
    const std::string className = registry.readString("");
    registry.closeKey();
    // An empty class name would open the root itself, which is no file type.
    if (className.empty() || !registry.openKey(className, false)) return {};
    panel.setText(Value::TypeDescription, toQt(registry.readString("")));
    registry.closeKey();
    return playerPathFromCommand(playCommand(registry, className));
}

struct WinampSetting {
    const char* section;
    const char* key;
    Value shownIn;
    const char* appended;
};

// In the order they are read.
constexpr std::array<WinampSetting, 5> kWinampSettings{{
    {"Winamp", "Skin", Value::Skin, ""},
    {"Winamp", "SkinDir", Value::SkinFolder, ""},
    {"Winamp", "cwd", Value::LastOpenedFolder, ""},
    {"WAV Writing Output Driver", "config_waveoutdir", Value::WavFolder,
     " (using WAV output driver)"},
    {"WMA Writing Output Driver", "config_waveoutdir", Value::WmaFolder,
     " (using WMA output driver)"},
}};

void showWinampSettings(PlayerPanel& panel, const QString& playerPath) {
    const std::string folder = platform::folderPart(playerPath.toStdString());
    const platform::IniFile ini(platform::joinPath(folder, "winamp.ini"));
    for (const WinampSetting& setting : kWinampSettings) {
        const std::string text = ini.readString(setting.section, setting.key, "<unknown>");
        panel.setText(setting.shownIn, toQt(text) + QString::fromLatin1(setting.appended));
    }
}

void showPlayerFile(platform::VersionInfo& reader, PlayerPanel& panel, const QString& playerPath) {
    panel.setIconOfFile(playerPath);

    reader.setRetrieveFilename(playerPath.toStdString());
    const platform::VersionRecord& record = reader.record();
    panel.setText(Value::FileVersion, toQt(record.fileVersion));
    panel.setText(Value::LegalCopyright, toQt(record.legalCopyright));
    panel.setText(Value::LastAccessed,
                  record.lastAccess ? longDateText(record.lastAccess) : kPlayerFileNotFound);
    panel.setText(Value::CompanyName, toQt(record.companyName));
    const QString productName = toQt(record.productName);
    panel.setText(Value::ProductName, productName);

    const bool winamp = productName.contains(QStringLiteral("Winamp"), Qt::CaseSensitive);
    if (winamp) showWinampSettings(panel, playerPath);
    panel.setWinampBlockVisible(winamp);
}

}  // namespace

void FillPlayerPanel(CommandContext& context, PlayerPanel& panel) {
    const QString player = registeredPlayer(context.services(), panel);
    panel.setText(Value::Player, player.isEmpty() ? kNoPlayer : player);
    // Without a player the rest of the tab keeps what it showed.
    if (panel.text(Value::Player) == kNoPlayer) return;
    showPlayerFile(context.versionReader(), panel, panel.text(Value::Player));
}

}  // namespace kestrune
