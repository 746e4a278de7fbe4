#pragma once

#include <QString>
#include <array>
#include <optional>

#include "platform/VersionInfo.h"

namespace kestrune {

class Services;

// The Winamp settings the General tab shows, in the order they are read.
enum class WinampSetting { Skin, SkinFolder, LastOpenedFolder, WavFolder, WmaFolder };
inline constexpr std::size_t kWinampSettingCount = 5;

// What the registry says of the program that plays MP3 files, and what its
// file says of itself.
struct PlayerRecord {
    // The file type's description; nothing when its class key does not open.
    std::optional<QString> typeDescription;
    // The program part of the type's play command; empty when none is registered.
    QString player;
    // The player file's version record (read only when there is a player).
    platform::VersionRecord record;
    // The product name says Winamp: then its winamp.ini settings, each as shown.
    bool winamp = false;
    std::array<QString, kWinampSettingCount> winampSettings{};

    const QString& winampSetting(WinampSetting setting) const {
        return winampSettings[static_cast<std::size_t>(setting)];
    }
};

// Reads the MP3 file type's player, and the player's own file with the
// shared version reader.
PlayerRecord readPlayerRecord(Services& services, platform::VersionInfo& reader);

}  // namespace kestrune
