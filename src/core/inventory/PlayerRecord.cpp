#include "core/inventory/PlayerRecord.h"

#include <string>
#include <vector>

#include "core/services/Services.h"
#include "core/services/Text.h"
#include "platform/IniFile.h"
#include "platform/Paths.h"
#include "platform/Registry.h"

namespace kestrune {

namespace {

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

// Reads the MP3 file type: its description when the class key opens, and
// the player path, empty when no program is registered to play the type.
void readFileType(Services& services, PlayerRecord& read) {
    platform::Registry registry(services.registry());
    registry.setRootKey(platform::RootKey::ClassesRoot);
    if (!registry.openKey(".MP3", false)) return;
    const std::string className = registry.readString("");
    registry.closeKey();
    // An empty class name would open the root itself, which is no file type.
    if (className.empty() || !registry.openKey(className, false)) return;
    read.typeDescription = toQt(registry.readString(""));
    registry.closeKey();
    read.player = playerPathFromCommand(playCommand(registry, className));
}

struct WinampIniEntry {
    WinampSetting setting;
    const char* section;
    const char* key;
    const char* appended;
};

// In the order they are read.
constexpr std::array<WinampIniEntry, kWinampSettingCount> kWinampIniEntries{{
    {WinampSetting::Skin, "Winamp", "Skin", ""},
    {WinampSetting::SkinFolder, "Winamp", "SkinDir", ""},
    {WinampSetting::LastOpenedFolder, "Winamp", "cwd", ""},
    {WinampSetting::WavFolder, "WAV Writing Output Driver", "config_waveoutdir",
     " (using WAV output driver)"},
    {WinampSetting::WmaFolder, "WMA Writing Output Driver", "config_waveoutdir",
     " (using WMA output driver)"},
}};

void readWinampSettings(PlayerRecord& read) {
    const std::string folder = platform::folderPart(read.player.toStdString());
    const platform::IniFile ini(platform::joinPath(folder, "winamp.ini"));
    for (const WinampIniEntry& entry : kWinampIniEntries) {
        const std::string text = ini.readString(entry.section, entry.key, "<unknown>");
        read.winampSettings[static_cast<std::size_t>(entry.setting)] =
            toQt(text) + QString::fromLatin1(entry.appended);
    }
}

}  // namespace

PlayerRecord readPlayerRecord(Services& services, platform::VersionInfo& reader) {
    PlayerRecord read;
    readFileType(services, read);
    if (read.player.isEmpty()) return read;
    reader.setRetrieveFilename(read.player.toStdString());
    read.record = reader.record();
    read.winamp =
        toQt(read.record.productName).contains(QStringLiteral("Winamp"), Qt::CaseSensitive);
    if (read.winamp) readWinampSettings(read);
    return read;
}

}  // namespace kestrune
