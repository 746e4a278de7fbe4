#pragma once

#include <QString>
#include <QStringList>
#include <array>

#include "core/inventory/SuiteCatalogue.h"

namespace kestrune {

class CommandContext;

enum class ShortcutPlace { Desktop, QuickLaunch };

// One row per program that gets a link (Mirondel gets none).
struct LinkRow {
    const char* caption;
    ProgramId program;
    const char* missingMessage;  // empty for Kestrune, which is never missing
    const char* linkName;        // joined to the folder the link goes into
    const char* fileName;        // appended to the location text; empty for Kestrune
    const char* description;
    const char* desktopLine;
    const char* quickLaunchLine;
};

// The suite programs, in the order their links are written.
const std::array<LinkRow, 6>& linkRows();
// Kestrune's own link ("&Maintenance Program").
const LinkRow& maintenanceLinkRow();

void putProgramLink(CommandContext& context, ShortcutPlace place, const LinkRow& row);
void putMaintenanceProgramLink(CommandContext& context, ShortcutPlace place);
void putAllLinks(CommandContext& context, ShortcutPlace place);

// For the commands that link every suite program: true, with one message,
// while any of them is still being searched.
bool refuseSuiteLinksWhileSearching(CommandContext& context);

// Writes Kestrune's link, then the link of every suite program that was
// found, into `folder`, and returns the names of those that were not found,
// in the order of the links. A link that cannot be saved ends it with an
// error; links written before stay.
QStringList writeSuiteLinks(CommandContext& context, const QString& folder);

}  // namespace kestrune
