#include "inventory/VersionPanelFill.h"

#include <QIcon>

#include "core/CommandContext.h"
#include "inventory/VersionPanel.h"
#include "platform/Registry.h"
#include "platform/qt/FileTimeText.h"
#include "platform/qt/OwnPictures.h"
#include "platform/qt/Services.h"
#include "platform/qt/Text.h"

namespace kestrune {

namespace {

using Value = VersionPanel::Value;

QString lastUsedDatabase(Services& services) {
    platform::Registry registry(services.registry());
    registry.setRootKey(platform::RootKey::LocalMachine);
    if (!registry.openKey("SOFTWARE\\Nalvor\\ORBISK", false)) return {};
    const auto read = [&registry](const char* name) {
        try {
            return toQt(registry.readString(name));
        } catch (const std::exception&) {
            return QString();
        }
    };
    const QString joined = read("LastDataBasePath") + read("LastDataBase");
    registry.closeKey();
    return joined;
}

void showRecord(VersionPanel& panel, const platform::VersionRecord& record) {
    panel.setText(Value::CompanyName, toQt(record.companyName));
    panel.setText(Value::Description, toQt(record.fileDescription));
    panel.setText(Value::FileOs, QStringLiteral("Windows"));
    panel.setText(Value::FileVersion, toQt(record.fileVersion));
    panel.setText(Value::InternalName, toQt(record.internalName));
    panel.setText(Value::LegalCopyright, toQt(record.legalCopyright));
    panel.setText(Value::ProductName, toQt(record.productName));
    panel.setText(Value::ProductVersion, toQt(record.productVersion));
    panel.setText(Value::OriginalFilename, toQt(record.originalFilename));
    panel.setText(Value::Attributes, attributeWords(panel.text(Value::Attributes), record));
    panel.setText(Value::Created, fileTimeText(record.created));
    panel.setText(Value::LastAccessed, longDateText(record.lastAccess));
    panel.setText(Value::LastModified, longDateText(record.lastWrite));
    panel.setText(Value::TypeOfRelease, releaseWords(panel.text(Value::TypeOfRelease), record));
}

}  // namespace

void FillVersionPanel(CommandContext& context, VersionPanel& panel, ProgramId id) {
    const SuiteProgram& program = SuiteCatalogue::program(id);
    const bool own = id == ProgramId::Kestrune;
    // The folder as the file system gave it; only the panel shows it as text.
    const std::string& folder = context.programState(id).folder;
    if (own) panel.setText(Value::Location, toQt(folder));

    const std::string fileName = own ? platform::ownExecutableName() : program.versionFileName;
    platform::VersionInfo& reader = context.versionReader();
    reader.setRetrieveFilename(platform::joinPath(folder, fileName));
    if (!own) panel.setIconOfFile(toQt(platform::joinPath(folder, program.iconFileName)));
    showRecord(panel, reader.record());
    if (own) panel.setIcon(ownIcon(QStringLiteral("kestrune.png")));
    if (id == ProgramId::Orbisk)
        panel.setText(Value::LastUsedDb, lastUsedDatabase(context.services()));
}

QString attributeWords(QString current, const platform::VersionRecord& record) {
    if (record.archive) current = QStringLiteral("Archive ");
    if (record.hidden) current += QStringLiteral("Hidden ");
    if (record.readOnly) current += QStringLiteral("ReadOnly ");
    if (record.system) current += QStringLiteral("System");
    return current;
}

QString releaseWords(QString current, const platform::VersionRecord& record) {
    if (record.preRelease) current = QStringLiteral("Pre-Release ");
    if (record.privateBuild) current += QStringLiteral("Private Build ");
    if (record.specialBuild) current += QStringLiteral("Special Build ");
    return current;
}

}  // namespace kestrune
