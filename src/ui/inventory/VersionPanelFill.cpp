/*
 * Copies one program's record onto its VersionPanel. fillVersionPanel sets the Location text only
 * on Kestrune's own tab, and on every other tab sets the icon from the program's catalogue icon
 * file. It then fills the record rows through showRecord. The read problem, the optional last-used
 * database and the other-copies line are set afterwards, so the problem text replaces the
 * description that showRecord wrote.
 */
#include "ui/inventory/VersionPanelFill.h"

#include <QIcon>
#include <QStringList>

#include "core/services/FileTimeText.h"
#include "core/services/Text.h"
#include "platform/Paths.h"
#include "ui/inventory/VersionPanel.h"
#include "ui/widgets/OwnPictures.h"

namespace kestrune {

namespace {

using Value = VersionPanel::Value;

void showRecord(VersionPanel& panel, const platform::VersionRecord& record) {
    panel.setText(Value::CompanyName, toQt(record.companyName));
    panel.setText(Value::Description, toQt(record.fileDescription));
    panel.setText(Value::FileOs, QString::fromLatin1(kFileOsText));
    panel.setText(Value::FileVersion, toQt(record.fileVersion));
    panel.setText(Value::InternalName, toQt(record.internalName));
    panel.setText(Value::LegalCopyright, toQt(record.legalCopyright));
    panel.setText(Value::ProductName, toQt(record.productName));
    panel.setText(Value::ProductVersion, toQt(record.productVersion));
    panel.setText(Value::OriginalFilename, toQt(record.originalFilename));
    // Attributes and Type of release pass the text their rows hold now into the word builders,
    // along with the record's flags.
    panel.setText(Value::Attributes, attributeWords(panel.text(Value::Attributes), record));
    panel.setText(Value::Created, fileTimeText(record.created));
    panel.setText(Value::LastAccessed, longDateText(record.lastAccess));
    panel.setText(Value::LastModified, longDateText(record.lastWrite));
    panel.setText(Value::TypeOfRelease, releaseWords(panel.text(Value::TypeOfRelease), record));
}

// The name of the file as it is spelt on disk, without its folder.
QString fileNamePart(const std::string& path) {
    // Drops as many leading characters as folderPart returns, leaving the part after the folder.
    return toQt(path.substr(platform::folderPart(path).size()));
}

}  // namespace

void fillVersionPanel(VersionPanel& panel, ProgramId id, const ProgramState& state,
                      const ProgramRecord& read) {
    const bool own = id == ProgramId::Kestrune;
    // The folder as the file system gave it; only the panel shows it as text.
    if (own) panel.setText(Value::Location, toQt(state.folder));
    // Other tabs take their icon from the catalogue's icon file in the found folder; the own tab
    // gets its built-in picture after the record is shown.
    if (!own)
        panel.setIconOfFile(
            toQt(platform::joinPath(state.folder, SuiteCatalogue::program(id).iconFileName)));
    showRecord(panel, read.record);
    // A file found but not read says why, where its description would stand.
    if (!read.readProblem.empty())
        panel.setText(Value::Description,
                      QStringLiteral("%1 could not be read: %2.")
                          .arg(fileNamePart(read.file), toQt(read.readProblem)));
    if (own) panel.setIcon(ownIcon(QStringLiteral("kestrune.png")));
    // An absent value leaves the row as it was; on tabs other than Orbisk's, setText drops it
    // anyway.
    if (read.lastUsedDb) panel.setText(Value::LastUsedDb, *read.lastUsedDb);
    panel.setText(Value::OtherCopies, otherCopiesText(state));
}

QString otherCopiesText(const ProgramState& state) {
    // No other copies gives an empty text, which leaves the captionless row empty and unseen.
    if (state.otherCopies.empty()) return {};
    QStringList folders;
    for (const std::string& folder : state.otherCopies) folders << toQt(folder);
    // One folder A gives "Another copy lies in A; this tab shows the one at Location."; two
    // folders give "Other copies lie in A, B; …".
    return (folders.size() == 1 ? QStringLiteral("Another copy lies in %1")
                                : QStringLiteral("Other copies lie in %1"))
               .arg(folders.join(QStringLiteral(", "))) +
           QStringLiteral("; this tab shows the one at Location.");
}

}  // namespace kestrune
