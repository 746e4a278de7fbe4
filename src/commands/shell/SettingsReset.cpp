#include "commands/shell/SettingsReset.h"

#include "commands/CommandContext.h"
#include "commands/Dialogs.h"
#include "commands/ErrorReport.h"
#include "commands/shell/DeletionLines.h"
#include "core/services/Services.h"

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
// row's line, or that there was nothing to delete. A store that refuses the
// change reports the key it could not delete instead of passing as done.
void deleteSettingsKey(CommandContext& context, platform::RootKey root, const char* parent,
                       const char* subkey, const char* logLine) {
    platform::Registry registry(context.services().registry());
    registry.setRootKey(root);
    const QString line = QString::fromLatin1(logLine);
    const bool deleted = registry.deleteKeyOrFail(std::string(parent) + "\\" + subkey) ==
                         platform::DeleteOutcome::Deleted;
    context.addHistoryLine(deleted ? line : nothingDeletedLine(line));
}

// Each row of an "&All" item runs as if its own item had been chosen: an
// error is reported for that row, and the next row still runs.
template <typename Rows, typename Clear>
void clearEachRow(CommandContext& context, const Rows& rows, Clear clear) {
    for (const auto& row : rows) runHandler(context.dialogs(), [&] { clear(context, row); });
}

}  // namespace

void clearProgramSettings(CommandContext& context, const ProgramSettingsRow& row) {
    const QString question =
        QStringLiteral("Are you sure you want to delete your saved settings of ") +
        QString::fromLatin1(row.hint) + QLatin1Char('?');
    if (!context.dialogs().askYesNo(question, QStringLiteral("Confirm deletion"))) return;
    deleteSettingsKey(context, platform::RootKey::LocalMachine, kProgramSettingsParent, row.subkey,
                      row.logLine);
    context.programSettingsChanged();
}

void clearAllProgramSettings(CommandContext& context) {
    clearEachRow(context, kProgramRows, clearProgramSettings);
}

void clearWindowSettings(CommandContext& context, const WindowSettingsRow& row) {
    deleteSettingsKey(context, platform::RootKey::CurrentUser, kWindowSettingsParent, row.subkey,
                      row.logLine);
}

void clearAllWindowSettings(CommandContext& context) {
    clearEachRow(context, kWindowRows, clearWindowSettings);
}

}  // namespace kestrune
