#include "shell/SettingsReset.h"

#include "app/ErrorReport.h"
#include "app/RegMain.h"
#include "platform/qt/Services.h"
#include "shell/FolderVerbs.h"

namespace kestrune {

namespace {

// clang-format off
constexpr std::array<ProgramSettingsRow, 5> kProgramRows{{
    {"&ORBISK",  "Orbisk",  "ORBISK",  "Deleted program settings ORBISK"},
    {"&Sleevit", "Sleevit", "Sleevit", "Deleted program settings Sleevit"},
    {"&Quenta",  "Quenta",  "Quenta",  "Deleted program settings Quenta"},
    {"&Vendrix", "Vendrix", "Vendrix", "Deleted program settings Vendrix"},
    {"&Lumeric", "Lumeric", "Lumeric", "Deleted program settings Lumeric"},
}};
constexpr std::array<WindowSettingsRow, 3> kWindowRows{{
    {"&ORBISK",  "ORBISK",  "Deleted Window settings ORBISK"},
    {"&Sleevit", "SLEEVIT", "Deleted Window settings Sleevit"},
    {"&Quenta",  "QUENTA",  "Deleted Window settings Quenta"},
}};
// clang-format on

}  // namespace

const std::array<ProgramSettingsRow, 5>& programSettingsRows() {
    return kProgramRows;
}
const std::array<WindowSettingsRow, 3>& windowSettingsRows() {
    return kWindowRows;
}

namespace {

constexpr const char* kProgramSettingsParent = "Software\\Nalvor";
constexpr const char* kWindowSettingsParent = "Software";

// Deletes one subkey of the parent with everything below it, and logs the
// row's line. The key is deleted by its full path rather than below an
// opened parent: opening asks for full access, and a store that refuses
// changes must report the key it could not delete instead of passing as done.
void deleteSettingsKey(TfrmMain& main, platform::RootKey root, const char* parent,
                       const char* subkey, const char* logLine) {
    platform::Registry registry(main.services().registry());
    registry.setRootKey(root);
    deleteKeyOrFail(registry, std::string(parent) + "\\" + subkey);
    main.AddHistoryLine(QString::fromLatin1(logLine));
}

// Each row of an "&All" item runs as if its own item had been chosen: an
// error is reported for that row, and the next row still runs.
template <typename Rows, typename Clear>
void clearEachRow(TfrmMain& main, const Rows& rows, Clear clear) {
    for (const auto& row : rows) runHandler(main.services().dialogs(), [&] { clear(main, row); });
}

}  // namespace

void ClearProgramSettings(TfrmMain& main, const ProgramSettingsRow& row) {
    const QString question =
        QStringLiteral("Are you sure you want to delete your saved settings of ") +
        QString::fromLatin1(row.hint) + QLatin1Char('?');
    if (!main.services().dialogs().askYesNo(question, QStringLiteral("Confirm deletion"))) return;
    deleteSettingsKey(main, platform::RootKey::LocalMachine, kProgramSettingsParent, row.subkey,
                      row.logLine);
}

void ClearAllProgramSettings(TfrmMain& main) {
    clearEachRow(main, kProgramRows, ClearProgramSettings);
}

void ClearWindowSettings(TfrmMain& main, const WindowSettingsRow& row) {
    deleteSettingsKey(main, platform::RootKey::CurrentUser, kWindowSettingsParent, row.subkey,
                      row.logLine);
}

void ClearAllWindowSettings(TfrmMain& main) {
    clearEachRow(main, kWindowRows, ClearWindowSettings);
}

}  // namespace kestrune
