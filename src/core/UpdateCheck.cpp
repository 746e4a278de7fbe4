/*
 * Holds the update check's table of rows and the order it reads them in. Each row ties a row
 * number and a shown name to a program and to its key in the version file. The file's URL is built
 * on a host that the KESTRUNE_UPDATE_HOST environment variable can replace. updateStatus compares
 * the installed version, cut to major.minor from the file version, with the available one from the
 * file's Versions section.
 */
#include "core/UpdateCheck.h"

#include <QRegularExpression>
#include <optional>
#include <utility>

#include "core/VersionParts.h"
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

// A version read as its major and minor numbers: "1.12" is 1 and 12, "2" and
// "2." are 2 and 0. Blanks around it are allowed; anything else (a sign, a
// comma, a second point, a number too large) makes it no version.
std::optional<std::pair<qulonglong, qulonglong>> readMajorMinor(const QString& text) {
    // Static, so the pattern is built once. The minor group may be empty, which lets "2." match.
    static const QRegularExpression version(R"(^([0-9]+)(?:\.([0-9]*))?$)");
    const QRegularExpressionMatch match = version.match(text.trimmed());
    if (!match.hasMatch()) return std::nullopt;
    bool majorOk = false;
    bool minorOk = true;
    const qulonglong major = match.captured(1).toULongLong(&majorOk);
    const QString minorText = match.captured(2);
    const qulonglong minor = minorText.isEmpty() ? 0 : minorText.toULongLong(&minorOk);
    if (!majorOk || !minorOk) return std::nullopt;
    return std::make_pair(major, minor);
}

}  // namespace

const std::array<VersionRow, kVersionRowCount>& versionRows() {
    return kVersionRows;
}

const std::array<int, kVersionRowCount>& versionReadOrder() {
    return kReadOrder;
}

const VersionRow& versionRow(int row) {
    // Rows are numbered from 1 as in the table, so row 1 is index 0.
    return kVersionRows[static_cast<std::size_t>(row - 1)];
}

QString updateHost() {
    const QString fromEnvironment = qEnvironmentVariable("KESTRUNE_UPDATE_HOST");
    // An empty variable counts as unset and falls back on the built-in KESTRUNE_UPDATE_HOST.
    return fromEnvironment.isEmpty() ? QStringLiteral(KESTRUNE_UPDATE_HOST) : fromEnvironment;
}

QString versionFileUrl() {
    return "http://" + updateHost() + kVersionFilePath;
}

QString cutInstalledVersion(const QString& fileVersion) {
    const VersionParts parts = versionParts(fileVersion);
    if (!parts.dotted) return {};
    return parts.major + QLatin1Char('.') + parts.minorDigits;
}

QString installedVersion(const ProgramState& state) {
    // A program that was not found has no installed version, so its row can never be an upgrade.
    return state.found() ? cutInstalledVersion(QString::fromStdString(state.fileVersion))
                         : QString();
}

QString availableVersion(const platform::IniFile& versions, const VersionRow& row) {
    // A missing key reads as kNotAvailable, which updateStatus treats as up to date.
    return QString::fromStdString(versions.readString("Versions", row.key, kNotAvailable));
}

QString updateStatus(const QString& available, const QString& installed) {
    bool upgrade = false;
    if (available != QLatin1String(kNotAvailable)) {
        const auto availableParts = readMajorMinor(available);
        const auto installedParts = readMajorMinor(installed);
        // Pairs compare major first, then minor. Available 1.12 against installed 1.9 is (1,12) >
        // (1,9), an upgrade, although "1.12" sorts before "1.9" as text. Either side unreadable
        // means up to date.
        upgrade = availableParts && installedParts && *availableParts > *installedParts;
    }
    return QString::fromLatin1(upgrade ? kUpgrade : kUpToDate);
}

}  // namespace kestrune
