#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <string>

#include "core/inventory/SuiteCatalogue.h"
#include "platform/VersionInfo.h"

namespace kestrune {

namespace platform {
class RegistryStore;
}

// What a program's tab shows of the program's file: its version record,
// attributes and times, and for Orbisk the last database it used.
struct ProgramRecord {
    std::string file;  // the file read, as bytes and spelt as on disk
    platform::VersionRecord record;
    std::optional<QString> lastUsedDb;  // Orbisk only
    // Why the file could not be read (the system's text); empty when it was.
    std::string readProblem;
};

// What the "File OS:" value always says.
inline constexpr const char* kFileOsText = "Windows";

// The file whose record a program's tab shows: the program's version file in
// `folder`; for Kestrune its own file's name in its own folder.
std::string programFile(ProgramId id, const std::string& folder);

// Reads the record with the shared reader (a file read last is not read again).
ProgramRecord readProgramRecord(platform::VersionInfo& reader, platform::RegistryStore& store,
                                ProgramId id, const std::string& folder);

// The attribute and release words, built on the text a tab already shows:
// the first flag replaces it, the others are appended.
QString attributeWords(QString current, const platform::VersionRecord& record);
QString releaseWords(QString current, const platform::VersionRecord& record);
// The words of the release flags the record has, one each, in the tab's order.
QStringList releaseKinds(const platform::VersionRecord& record);

}  // namespace kestrune
