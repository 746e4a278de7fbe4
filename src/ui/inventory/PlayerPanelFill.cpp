/*
 * Fills the General tab in two stages. fillPlayerPanel reads the player record once and always
 * sets the player line, plus the type description when the record has one. It passes the record on
 * to showPlayerFile only when a player was found. showPlayerFile sets the icon and the
 * version-record rows, writes the five Winamp settings through kWinampValues when the player is
 * Winamp, and then shows or hides the Winamp block to match.
 */
#include "ui/inventory/PlayerPanelFill.h"

#include <array>
#include <utility>

#include "commands/CommandContext.h"
#include "core/inventory/PlayerRecord.h"
#include "core/services/FileTimeText.h"
#include "core/services/Text.h"
#include "ui/inventory/PlayerPanel.h"

namespace kestrune {

namespace {

using Value = PlayerPanel::Value;

// Shown in the Player row when the record names no player; the same empty name stops the fill
// before any file row is touched.
const QString kNoPlayer = QStringLiteral("No program associated with MP3-Files on your computer.");
// The reader gives no times for a file it cannot find.
const QString kPlayerFileNotFound = QStringLiteral("<player file not found>");

// Where the tab shows each Winamp setting.
constexpr std::array<std::pair<WinampSetting, Value>, kWinampSettingCount> kWinampValues{{
    {WinampSetting::Skin, Value::Skin},
    {WinampSetting::SkinFolder, Value::SkinFolder},
    {WinampSetting::LastOpenedFolder, Value::LastOpenedFolder},
    {WinampSetting::WavFolder, Value::WavFolder},
    {WinampSetting::WmaFolder, Value::WmaFolder},
}};

void showPlayerFile(PlayerPanel& panel, const PlayerRecord& read) {
    panel.setIconOfFile(read.player);
    const platform::VersionRecord& record = read.record;
    panel.setText(Value::FileVersion, toQt(record.fileVersion));
    panel.setText(Value::LegalCopyright, toQt(record.legalCopyright));
    // A zero last-access time, given for a file the reader could not find, shows the placeholder
    // instead of a date.
    panel.setText(Value::LastAccessed,
                  record.lastAccess ? longDateText(record.lastAccess) : kPlayerFileNotFound);
    panel.setText(Value::CompanyName, toQt(record.companyName));
    panel.setText(Value::ProductName, toQt(record.productName));
    // On a player other than Winamp the setting rows keep their old text; the next line hides them
    // instead.
    if (read.winamp)
        for (const auto& [setting, value] : kWinampValues)
            panel.setText(value, read.winampSetting(setting));
    panel.setWinampBlockVisible(read.winamp);
}

}  // namespace

void fillPlayerPanel(CommandContext& context, PlayerPanel& panel) {
    const PlayerRecord read = readPlayerRecord(context.services(), context.versionReader());
    // With no type description in the record the row keeps whatever it showed before.
    if (read.typeDescription) panel.setText(Value::TypeDescription, *read.typeDescription);
    panel.setText(Value::Player, read.player.isEmpty() ? kNoPlayer : read.player);
    // Without a player the rest of the tab keeps what it showed.
    if (read.player.isEmpty()) return;
    showPlayerFile(panel, read);
}

}  // namespace kestrune
