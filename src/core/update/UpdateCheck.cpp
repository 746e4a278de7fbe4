/*
 * Holds the fixed table of programs the update check compares and turns each pair of offered and
 * installed versions into a status. The statuses of all rows are then gathered into one History
 * line. Each entry's first field is its row number, counted from 1.
 */
#include "core/update/UpdateCheck.h"

#include "core/inventory/VersionParts.h"
#include "core/services/Text.h"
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

}  // namespace

const std::array<VersionRow, kVersionRowCount>& versionRows() {
    return kVersionRows;
}

const std::array<int, kVersionRowCount>& versionReadOrder() {
    return kReadOrder;
}

const VersionRow& versionRow(int row) {
    // The row must lie from 1 to kVersionRowCount; this relies on each entry's row being its index
    // plus 1, so row 1 reads index 0.
    return kVersionRows[static_cast<std::size_t>(row - 1)];
}

QString cutInstalledVersion(const QString& fileVersion) {
    return readVersionNumber(fileVersion).shown;
}

QString installedVersion(const ProgramState& state) {
    // A program that was not found gives an empty text, never a cut of whatever its file version
    // holds.
    return state.found() ? cutInstalledVersion(QString::fromStdString(state.fileVersion))
                         : QString();
}

QString availableVersion(const platform::IniFile& versions, const VersionRow& row) {
    return QString::fromStdString(versions.readString("Versions", row.key, kNotAvailable));
}

QString updateStatus(const QString& available, const QString& installed) {
    // "n/a" is tested before any parsing, so a row missing from the version file reads OK even
    // when the installed side could not be read.
    if (available == QLatin1String(kNotAvailable)) return QString::fromLatin1(kUpToDate);
    const VersionNumber offered = readVersionNumber(available);
    const VersionNumber have = readVersionNumber(installed);
    if (offered.unreadable() || have.unreadable()) return QString::fromLatin1(kUnreadable);
    return QString::fromLatin1(offered.newerThan(have) ? kUpgrade : kUpToDate);
}

QString verdictHistoryLine(const std::function<QString(const VersionRow&)>& statusOf) {
    QStringList newer, unreadable;
    for (const VersionRow& row : versionRows()) {
        const QString status = statusOf(row);
        const QString name = QString::fromLatin1(SuiteCatalogue::program(row.program).name);
        // A row lands in at most one list, since its status is a single text; OK rows are left
        // out.
        if (status == QLatin1String(kUpgrade)) newer << name;
        if (status == QLatin1String(kUnreadable)) unreadable << name;
    }
    QString line =
        newer.isEmpty()
            ? QStringLiteral("Version check: no newer release.")
            : QStringLiteral("Version check: a newer release of %1.").arg(namesText(newer));
    // Both sentences can appear: with A newer and B and C unreadable, the line is "Version check:
    // a newer release of A. The versions of B and C cannot be compared."
    if (!unreadable.isEmpty())
        line +=
            QStringLiteral(" The versions of %1 cannot be compared.").arg(namesText(unreadable));
    return line;
}

QString failureHistoryLine(const QString& message) {
    return QStringLiteral("Version check failed: ") + message;
}

}  // namespace kestrune
