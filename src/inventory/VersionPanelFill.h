#pragma once

#include <QString>

#include "core/SuiteCatalogue.h"
#include "platform/VersionInfo.h"

namespace kestrune {

class CommandContext;
class VersionPanel;

// Fills one program tab from the version record, attributes and times of the
// program's file in the folder where it was found, read with the context's
// version reader.
void FillVersionPanel(CommandContext& context, VersionPanel& panel, ProgramId id);

// The attribute and release words, built on the text the panel already
// shows: the first flag replaces it, the others are appended.
QString attributeWords(QString current, const platform::VersionRecord& record);
QString releaseWords(QString current, const platform::VersionRecord& record);

}  // namespace kestrune
