#include "core/inventory/ProgramRecord.h"

#include <array>

#include "platform/Paths.h"
#include "platform/Registry.h"

namespace kestrune {

namespace {

// A folder stored without its final separator still names the folder the
// database lies in; one stored with it, of either kind ("C:\Data\" is kept
// as Orbisk wrote it), gets no other. A part that is missing leaves the
// other alone.
QString joinedAsPath(const QString& folder, const QString& name) {
    if (folder.isEmpty() || name.isEmpty() || folder.endsWith(QLatin1Char('/')) ||
        folder.endsWith(QLatin1Char('\\')))
        return folder + name;
    return QString::fromStdString(platform::joinPath(folder.toStdString(), name.toStdString()));
}

struct ReleaseKind {
    bool platform::VersionRecord::*flag;
    const char* word;
};

constexpr std::array<ReleaseKind, 3> kReleaseKinds{{
    {&platform::VersionRecord::preRelease, "Pre-Release"},
    {&platform::VersionRecord::privateBuild, "Private Build"},
    {&platform::VersionRecord::specialBuild, "Special Build"},
}};

// LastDataBasePath and LastDataBase of HKEY_LOCAL_MACHINE\SOFTWARE\Nalvor\ORBISK,
// joined as a path (one separator between them); a missing part is empty,
// and the other stands alone.
QString lastUsedDatabase(platform::RegistryStore& store) {
    platform::Registry registry(store);
    registry.setRootKey(platform::RootKey::LocalMachine);
    if (!registry.openKey("SOFTWARE\\Nalvor\\ORBISK", false)) return {};
    const auto read = [&registry](const char* name) {
        try {
            return QString::fromStdString(registry.readString(name));
        } catch (const std::exception&) {
            return QString();
        }
    };
    const QString joined = joinedAsPath(read("LastDataBasePath"), read("LastDataBase"));
    registry.closeKey();
    return joined;
}

}  // namespace

std::string programFile(ProgramId id, const std::string& folder) {
    const std::string name = id == ProgramId::Kestrune
                                 ? platform::ownExecutableName()
                                 : SuiteCatalogue::program(id).versionFileName;
    return platform::joinPath(folder, name);
}

ProgramRecord readProgramRecord(platform::VersionInfo& reader, platform::RegistryStore& store,
                                ProgramId id, const std::string& folder) {
    ProgramRecord read;
    // The file as it is spelt on disk, where names differ in letter case.
    read.file = platform::resolveCaseInsensitive(programFile(id, folder));
    reader.setRetrieveFilename(read.file);
    read.record = reader.record();
    // A file found but not readable has no record: say why.
    if (read.record.fileVersion.empty()) read.readProblem = platform::fileReadProblem(read.file);
    if (id == ProgramId::Orbisk) read.lastUsedDb = lastUsedDatabase(store);
    return read;
}

QString attributeWords(QString current, const platform::VersionRecord& record) {
    if (record.archive) current = QStringLiteral("Archive ");
    if (record.hidden) current += QStringLiteral("Hidden ");
    if (record.readOnly) current += QStringLiteral("ReadOnly ");
    if (record.system) current += QStringLiteral("System");
    return current;
}

QString releaseWords(QString current, const platform::VersionRecord& record) {
    for (const ReleaseKind& kind : kReleaseKinds) {
        if (!(record.*kind.flag)) continue;
        const QString word = QString::fromLatin1(kind.word) + QLatin1Char(' ');
        current = &kind == &kReleaseKinds.front() ? word : current + word;
    }
    return current;
}

QStringList releaseKinds(const platform::VersionRecord& record) {
    QStringList words;
    for (const ReleaseKind& kind : kReleaseKinds)
        if (record.*kind.flag) words << QString::fromLatin1(kind.word);
    return words;
}

}  // namespace kestrune
