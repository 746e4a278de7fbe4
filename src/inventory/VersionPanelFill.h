#pragma once

#include <QString>

#include "app/SuiteCatalogue.h"
#include "platform/VersionInfo.h"

namespace kestrune {

class TfrmMain;

// Fills one program tab from the version record, attributes and times of the
// program's file.
void FillVersionPanel(TfrmMain& main, ProgramId id);

// The attribute and release words, built on the text the panel already
// shows: the first flag replaces it, the others are appended.
QString attributeWords(QString current, const platform::VersionRecord& record);
QString releaseWords(QString current, const platform::VersionRecord& record);

}  // namespace kestrune
