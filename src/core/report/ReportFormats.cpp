/*
 * Renders an InventoryReport in two forms. The text form makes a header and one list of cells per
 * program, escapes control characters in every cell and pads each column to its widest cell. It
 * then appends a note for each program found in more than one place. The JSON form writes one
 * object per program with its version record, attributes, release kinds and file times, and adds
 * the update check and its failure when present. A path that is not valid UTF-8 is stored a second
 * time as base64, so its exact bytes survive.
 */
#include "core/report/ReportFormats.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringDecoder>

#include "core/services/FileTimeText.h"
#include "core/services/Text.h"
#include "platform/FileSystem.h"

namespace kestrune {

namespace {

bool isUtf8(const std::string& bytes) {
    // Only the decoder's error flag matters; the decoded text is discarded.
    QStringDecoder decoder(QStringDecoder::Utf8);
    [[maybe_unused]] const QString text = decoder(QByteArrayView(bytes.data(), bytes.size()));
    return !decoder.hasError();
}

// A time in ISO 8601 with the local offset written out: 2026-12-14T09:30:05+01:00.
QJsonValue isoTime(const std::optional<platform::FileTime>& time) {
    if (!time) return QJsonValue::Null;
    const QDateTime local = toLocalDateTime(*time);
    const int offset = local.offsetFromUtc();
    // The sign is taken off first, so hours and minutes come out non-negative: an offset of -16200
    // seconds gives 270 minutes and prints -04:30, and +3600 prints +01:00.
    const int minutes = (offset < 0 ? -offset : offset) / 60;
    return local.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")) +
           QString::asprintf("%c%02d:%02d", offset < 0 ? '-' : '+', minutes / 60, minutes % 60);
}

// The words a tab shows, one by one.
QJsonArray words(const QString& text) {
    QJsonArray list;
    // SkipEmptyParts drops the empty pieces that doubled or trailing spaces leave, so "a  b "
    // gives ["a", "b"].
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) list.append(word);
    return list;
}

QJsonObject versionRecordJson(const platform::VersionRecord& record) {
    return {
        {QStringLiteral("company_name"), toQt(record.companyName)},
        {QStringLiteral("description"), toQt(record.fileDescription)},
        {QStringLiteral("file_os"), QString::fromLatin1(kFileOsText)},
        {QStringLiteral("file_version"), toQt(record.fileVersion)},
        {QStringLiteral("internal_name"), toQt(record.internalName)},
        {QStringLiteral("legal_copyright"), toQt(record.legalCopyright)},
        {QStringLiteral("original_filename"), toQt(record.originalFilename)},
        {QStringLiteral("product_name"), toQt(record.productName)},
        {QStringLiteral("product_version"), toQt(record.productVersion)},
    };
}

QJsonObject programJson(const ProgramReport& entry) {
    const SuiteProgram& program = SuiteCatalogue::program(entry.id);
    QJsonObject object{
        {QStringLiteral("name"), QString::fromLatin1(program.name)},
        {QStringLiteral("executable"), QString::fromLatin1(program.executable)},
        {QStringLiteral("state"),
         entry.state.found() ? QStringLiteral("found") : QStringLiteral("not_found")},
    };
    // A program that is not found, or is found without a record, gets only a null folder, with no
    // file, times or version record; its update verdict is still added below.
    if (!entry.state.found() || !entry.record) {
        object.insert(QStringLiteral("folder"), QJsonValue::Null);
    } else {
        const platform::VersionRecord& record = entry.record->record;
        putPath(object, QStringLiteral("folder"), entry.state.folder);
        putPath(object, QStringLiteral("file"), entry.record->file);
        object.insert(QStringLiteral("version_record"), versionRecordJson(record));
        object.insert(QStringLiteral("attributes"), words(attributeWords({}, record)));
        object.insert(QStringLiteral("type_of_release"),
                      QJsonArray::fromStringList(releaseKinds(record)));
        object.insert(QStringLiteral("times"),
                      QJsonObject{{QStringLiteral("created"), isoTime(record.created)},
                                  {QStringLiteral("last_accessed"), isoTime(record.lastAccess)},
                                  {QStringLiteral("last_modified"), isoTime(record.lastWrite)}});
        // Optional keys are written only when there is something to say, so an absent read_error
        // means the record was read.
        if (entry.record->lastUsedDb)
            object.insert(QStringLiteral("last_used_db"), *entry.record->lastUsedDb);
        if (!entry.record->readProblem.empty())
            object.insert(QStringLiteral("read_error"), toQt(entry.record->readProblem));
        // Each extra copy's file goes through putPath, so a name that is not UTF-8 also carries
        // its base64 form.
        if (!entry.state.otherCopies.empty()) {
            QJsonArray copies;
            for (const std::string& file : otherCopyFiles(entry)) {
                QJsonObject copy;
                putPath(copy, QStringLiteral("file"), file);
                copies.append(copy);
            }
            object.insert(QStringLiteral("other_copies"), copies);
        }
    }
    if (entry.update)
        object.insert(QStringLiteral("update"),
                      QJsonObject{{QStringLiteral("key"), entry.update->key},
                                  {QStringLiteral("installed"), entry.update->installed},
                                  {QStringLiteral("available"), entry.update->available},
                                  {QStringLiteral("status"), entry.update->status}});
    return object;
}

// The cells of one line of the text form.
QStringList textCells(const ProgramReport& entry, bool withUpdates) {
    const auto orDash = [](const QString& text) {
        return text.isEmpty() ? QStringLiteral("-") : text;
    };
    QStringList cells{QString::fromLatin1(SuiteCatalogue::program(entry.id).name)};
    // A record with a read problem shows "unreadable" as its file version and a dash as its
    // product version, rather than the record's fields.
    if (entry.state.found() && entry.record && !entry.record->readProblem.empty()) {
        cells << toQt(entry.state.folder) << QStringLiteral("unreadable") << QStringLiteral("-");
    } else if (entry.state.found() && entry.record) {
        cells << toQt(entry.state.folder) << orDash(toQt(entry.record->record.fileVersion))
              << orDash(toQt(entry.record->record.productVersion));
    } else {
        cells << QStringLiteral("not found") << QStringLiteral("-") << QStringLiteral("-");
    }
    // Update cells are added only when the check ran and this program has a verdict; a shorter row
    // is fine, since alignedColumns pads only the columns a row has.
    if (withUpdates && entry.update)
        cells << orDash(entry.update->installed) << entry.update->available << entry.update->status;
    return cells;
}

}  // namespace

QString escapedControls(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        // Characters outside Unicode's Cc category pass through. Newline, tab and carriage return
        // get their usual escapes, and any other control becomes \x with at least two lowercase
        // hex digits: U+001B becomes \x1b.
        if (c.category() != QChar::Other_Control) {
            escaped += c;
        } else if (c == QLatin1Char('\n')) {
            escaped += QStringLiteral("\\n");
        } else if (c == QLatin1Char('\t')) {
            escaped += QStringLiteral("\\t");
        } else if (c == QLatin1Char('\r')) {
            escaped += QStringLiteral("\\r");
        } else {
            escaped += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        }
    }
    return escaped;
}

void putPath(QJsonObject& object, const QString& name, const std::string& bytes) {
    object.insert(name, toQt(bytes));
    // The plain key always holds the converted text; only bytes that are not valid UTF-8 add a
    // sibling key with "_base64" appended, such as folder_base64.
    if (!isUtf8(bytes))
        object.insert(name + QStringLiteral("_base64"),
                      QString::fromLatin1(QByteArray::fromStdString(bytes).toBase64()));
}

QString alignedColumns(std::vector<QStringList> lines) {
    // Cells are escaped before widths are measured, so an escaped newline counts as the two
    // characters it prints as.
    for (QStringList& cells : lines)
        for (QString& cell : cells) cell = escapedControls(cell);
    std::vector<qsizetype> widths;
    for (const QStringList& cells : lines)
        for (qsizetype column = 0; column < cells.size(); ++column) {
            // The widths list grows as longer rows appear, so it ends with as many entries as the
            // longest row has cells.
            if (widths.size() <= static_cast<std::size_t>(column)) widths.push_back(0);
            widths[column] = std::max(widths[column], cells[column].size());
        }
    QString text;
    for (const QStringList& cells : lines) {
        QString line;
        for (qsizetype column = 0; column < cells.size(); ++column)
            line += column + 1 < cells.size() ? cells[column].leftJustified(widths[column] + 2)
                                              : cells[column];
        text += line + QLatin1Char('\n');
    }
    return text;
}

std::vector<std::string> otherCopyFiles(const ProgramReport& entry) {
    std::vector<std::string> files;
    for (const std::string& folder : entry.state.otherCopies)
        files.push_back(platform::resolveCaseInsensitive(programFile(entry.id, folder)));
    return files;
}

QString reportText(const InventoryReport& report) {
    std::vector<QStringList> lines{{QStringLiteral("Program"), QStringLiteral("Folder"),
                                    QStringLiteral("File version"),
                                    QStringLiteral("Product version")}};
    // The header gains the three update columns exactly when textCells is told withUpdates, so the
    // header and the rows line up.
    if (report.updatesChecked)
        lines.front() << QStringLiteral("Installed") << QStringLiteral("Available")
                      << QStringLiteral("Status");
    for (const ProgramReport& entry : report.programs)
        lines.push_back(textCells(entry, report.updatesChecked));
    QString text = alignedColumns(std::move(lines));
    // Which copy the line shows, where the search found more than one.
    for (const ProgramReport& entry : report.programs) {
        // The notes follow the table unaligned, only for found programs with extra copies, and
        // each is escaped as a whole.
        if (!entry.state.found() || entry.state.otherCopies.empty()) continue;
        QStringList files;
        for (const std::string& file : otherCopyFiles(entry)) files << toQt(file);
        text +=
            escapedControls(QStringLiteral("%1: the copy in %2 is shown; also found: %3")
                                .arg(QString::fromLatin1(SuiteCatalogue::program(entry.id).name),
                                     toQt(entry.state.folder), files.join(QStringLiteral(", ")))) +
            QLatin1Char('\n');
    }
    return text;
}

QByteArray reportJson(const InventoryReport& report) {
    QJsonObject root;
    root.insert(QStringLiteral("configured"), report.suite.configured);
    putPath(root, QStringLiteral("suite_folder"), report.suite.folder);
    // Without a suite folder the searches start at the root: what they found
    // is a guess, not the suite the store names.
    root.insert(QStringLiteral("suite_folder_guessed"), !report.suite.configured);
    root.insert(QStringLiteral("system"),
                QJsonObject{{QStringLiteral("windows_version"), report.windows.version},
                            {QStringLiteral("quick_launch"), report.windows.quickLaunch}});
    QJsonArray programs;
    for (const ProgramReport& entry : report.programs) programs.append(programJson(entry));
    root.insert(QStringLiteral("programs"), programs);
    // update_check appears when the check ran or failed, so a failed fetch still names its URL and
    // target file; without either, the document has no update keys.
    if (report.updatesChecked || report.updateError)
        root.insert(QStringLiteral("update_check"),
                    QJsonObject{{QStringLiteral("url"), report.versionFileUrl},
                                {QStringLiteral("version_file"), report.versionFile}});
    if (const auto& failure = report.updateError) {
        QJsonObject error{{QStringLiteral("kind"), failureKindName(failure->kind)},
                          {QStringLiteral("message"), failure->message}};
        // A zero status is left out, so status appears only when the failure carried a nonzero
        // HTTP status.
        if (failure->httpStatus != 0) error.insert(QStringLiteral("status"), failure->httpStatus);
        root.insert(QStringLiteral("update_error"), error);
    }
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

}  // namespace kestrune
