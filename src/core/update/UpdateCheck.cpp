#include "core/update/UpdateCheck.h"

#include "core/inventory/VersionParts.h"
#include "platform/IniFile.h"

namespace kestrune {

namespace {

// clang-format off
constexpr std::array<VersionRow, kVersionRowCount> kVersionRows{{
    {1, "ORBISK",           ProgramId::Orbisk,   "ORBISK"},
    {2, "Mirondel",         ProgramId::Mirondel, "Mirondel"},
    {3, "Talvano",          ProgramId::Talvano,  "TALVANO"},
    {4, "Sleevit",          ProgramId::Sleevit,  "Sleevit"},
    {5, "Kestrune Utility", ProgramId::Kestrune, "Kestrune"},
    {6, "Lumeric",          ProgramId::Lumeric,  "LUMERIC"},
    {7, "Vendrix",          ProgramId::Vendrix,  "Vendrix"},
    {8, "Quenta",           ProgramId::Quenta,   "Quenta"},
}};
// clang-format on

constexpr std::array<int, kVersionRowCount> kReadOrder{6, 1, 8, 3, 4, 7, 5, 2};

constexpr const char* kVersionFilePath = "/homepages/o/r/b/orbisk/version.ini";

}  // namespace

const std::array<VersionRow, kVersionRowCount>& versionRows() {
    return kVersionRows;
}

const std::array<int, kVersionRowCount>& versionReadOrder() {
    return kReadOrder;
}

const VersionRow& versionRow(int row) {
    return kVersionRows[static_cast<std::size_t>(row - 1)];
}

QString updateHost() {
    const QString fromEnvironment = qEnvironmentVariable("KESTRUNE_UPDATE_HOST");
    return fromEnvironment.isEmpty() ? QStringLiteral(KESTRUNE_UPDATE_HOST) : fromEnvironment;
}

QString versionFileUrl() {
    return "http://" + updateHost() + kVersionFilePath;
}

QString cutInstalledVersion(const QString& fileVersion) {
    return readVersionNumber(fileVersion).shown;
}

QString installedVersion(const ProgramState& state) {
    return state.found() ? cutInstalledVersion(QString::fromStdString(state.fileVersion))
                         : QString();
}

QString availableVersion(const platform::IniFile& versions, const VersionRow& row) {
    return QString::fromStdString(versions.readString("Versions", row.key, kNotAvailable));
}

QString updateStatus(const QString& available, const QString& installed) {
    if (available == QLatin1String(kNotAvailable)) return QString::fromLatin1(kUpToDate);
    const VersionNumber offered = readVersionNumber(available);
    const VersionNumber have = readVersionNumber(installed);
    if (offered.unreadable() || have.unreadable()) return QString::fromLatin1(kUnreadable);
    return QString::fromLatin1(offered.newerThan(have) ? kUpgrade : kUpToDate);
}

}  // namespace kestrune
