#pragma once

#include <QString>
#include <array>
#include <functional>
#include <string>

#include "core/inventory/Inventory.h"

namespace kestrune {

namespace platform {
class IniFile;
}

// One program of the update check: its row of the results, the name it goes
// by there, the program whose state and file version it reads, and its key in
// the version file's section "Versions".
struct VersionRow {
    int row;
    const char* programText;
    ProgramId program;
    const char* key;
};

inline constexpr int kVersionRowCount = 8;

// In the order of the results.
const std::array<VersionRow, kVersionRowCount>& versionRows();
// The rows in the order their installed versions are read.
const std::array<int, kVersionRowCount>& versionReadOrder();
const VersionRow& versionRow(int row);

inline constexpr const char* kNotAvailable = "n/a";
inline constexpr const char* kUpgrade = "Upgrade";
inline constexpr const char* kUpToDate = "OK";
// A version on either side that is given but cannot be compared.
inline constexpr const char* kUnreadable = "Unreadable";

// Cuts an installed version from a "File version:" text: its major and
// minor number joined by "." ("1.12.0.3" and "1, 12, 0, 3" give 1.12); a
// text that holds no version is kept as it is, to be shown as unreadable.
QString cutInstalledVersion(const QString& fileVersion);
// The installed version of a program: empty unless it was found.
QString installedVersion(const ProgramState& state);
// The row's version in a version file, or "n/a".
QString availableVersion(const platform::IniFile& versions, const VersionRow& row);
// "Upgrade" when both read as versions and the available one is newer;
// "Unreadable" when either is given but is no version it can compare; else
// "OK" (also for "n/a" and for an empty side: a program not found).
QString updateStatus(const QString& available, const QString& installed);

// The History line of a check that gave results, from each row's status:
// which programs have a newer release, and whose versions cannot be
// compared.
QString verdictHistoryLine(const std::function<QString(const VersionRow&)>& statusOf);
// The History line of a check that failed.
QString failureHistoryLine(const QString& message);
inline constexpr const char* kCancelledHistoryLine = "Version check cancelled.";

}  // namespace kestrune
