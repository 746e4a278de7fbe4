/*
 * Shows the results of checkShellEntries in a table, one row per checked entry, and mends the rows
 * the user ticks. Each showing calls refresh, which runs the check again, rebuilds the rows with
 * fillList and rewrites the summary. Row n of the table always holds entries_[n], and ticked
 * relies on that to map ticked rows back to entries. The Mend button asks first, passes the chosen
 * entries to mendShellEntries, writes the done or failed actions to History and then refreshes, so
 * the list shows the state after the mend.
 */
#include "ui/shellentries/ShellEntriesWindow.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <array>

#include "commands/CommandContext.h"
#include "commands/Dialogs.h"
#include "commands/ErrorReport.h"
#include "commands/shellentries/ShellEntryCheck.h"
#include "commands/shellentries/ShellEntryMend.h"
#include "core/services/Text.h"
#include "ui/widgets/FitText.h"

namespace kestrune {

namespace {

// Header texts are indexed by Column, and the array is sized by kColumnCount, so the two must be
// changed together.
constexpr std::array<const char*, ShellEntriesWindow::kColumnCount> kHeaders{
    "Mend", "Entry", "State", "Names now", "Should name", "Where", "Why"};

// An entry with no path shows "-", for example when it names nothing now.
QString pathCell(const std::optional<std::string>& path) {
    return path ? toQt(*path) : QStringLiteral("-");
}

// Every cell is enabled and selectable but not editable; fillList adds checkability on top of
// these flags for the Mend cell of mendable rows.
QTableWidgetItem* cell(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    // Long paths are cut in the list; the whole text is in the tooltip.
    item->setToolTip(text);
    return item;
}

}  // namespace

ShellEntriesWindow::ShellEntriesWindow(CommandContext& context, QWidget* parent)
    : QDialog(parent), context_(context) {
    buildWindow();
}

void ShellEntriesWindow::buildWindow() {
    setWindowTitle(QStringLiteral("Shell entries Kestrune made"));
    setFont(formFont());
    summaryLabel = new QLabel(this);
    summaryLabel->setTextFormat(Qt::PlainText);
    summaryLabel->setWordWrap(true);

    entriesList = new QTableWidget(0, kColumnCount, this);
    entriesList->setObjectName(QStringLiteral("entriesList"));
    entriesList->setAccessibleName(QStringLiteral("Shell entries"));
    QStringList headers;
    for (const char* header : kHeaders) headers << QString::fromLatin1(header);
    entriesList->setHorizontalHeaderLabels(headers);
    entriesList->verticalHeader()->hide();
    entriesList->setSelectionBehavior(QAbstractItemView::SelectRows);
    entriesList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    entriesList->setWordWrap(false);
    entriesList->setTextElideMode(Qt::ElideMiddle);
    entriesList->horizontalHeader()->setStretchLastSection(true);
    // Ticking or unticking a box changes its item, which updates the Mend button; fillList blocks
    // this signal while it builds rows and calls updateMendButton once at the end.
    connect(entriesList, &QTableWidget::itemChanged, this, &ShellEntriesWindow::updateMendButton);

    mendButton = new QPushButton(QStringLiteral("&Mend"), this);
    closeButton = new QPushButton(QStringLiteral("Close"), this);
    connect(mendButton, &QPushButton::clicked, this,
            [this] { runHandler(context_.dialogs(), [this] { mendTicked(); }); });
    connect(closeButton, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(mendButton);
    buttons->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(summaryLabel);
    layout->addWidget(entriesList, 1);
    layout->addLayout(buttons);
    resize(900, 420);
}

// The entries are checked again on every showing, so a reopened window lists them as they are now.
void ShellEntriesWindow::showEvent(QShowEvent* event) {
    refresh();
    QDialog::showEvent(event);
    entriesList->setFocus();
}

void ShellEntriesWindow::refresh() {
    entries_ = checkShellEntries(context_.services(), context_);
    fillList();
    showSummary();
}

void ShellEntriesWindow::fillList() {
    // Blocks itemChanged during the rebuild: otherwise setCheckState on row 0 would run
    // updateMendButton, and ticked would read Mend items of rows not yet filled.
    const QSignalBlocker quiet(entriesList);
    entriesList->setRowCount(static_cast<int>(entries_.size()));
    for (int row = 0; row < entriesList->rowCount(); ++row) {
        const CheckedEntry& checked = entries_[static_cast<std::size_t>(row)];
        // Only what a mend can write may be ticked; another program's never.
        auto* tick = cell(QString());
        // Mendable rows start ticked, so pressing Mend at once mends all of them.
        if (checked.mendable()) {
            tick->setFlags(tick->flags() | Qt::ItemIsUserCheckable);
            tick->setCheckState(Qt::Checked);
            tick->setData(Qt::AccessibleTextRole,
                          QStringLiteral("Mend %1").arg(checked.entry.what()));
            tick->setToolTip(QStringLiteral("Ticked entries are mended"));
        }
        entriesList->setItem(row, Mend, tick);
        entriesList->setItem(row, Entry, cell(checked.entry.what()));
        entriesList->setItem(row, State, cell(stateText(checked.state)));
        entriesList->setItem(row, NamesNow, cell(pathCell(checked.names)));
        entriesList->setItem(row, ShouldName, cell(pathCell(checked.shouldName)));
        entriesList->setItem(row, Where, cell(checked.entry.where()));
        QString why = checked.reason;
        // The note appears only for a mendable registry entry whose mend scope differs from its
        // own scope, for example an entry in the machine's classes that is mended for this user.
        if (checked.mendable() && checked.mendScope != checked.entry.scope &&
            checked.entry.inRegistry())
            why += QStringLiteral(
                "; mended for this user only: the machine's classes may not be changed");
        entriesList->setItem(row, Why, cell(why));
    }
    // Columns first fit their contents, then the three path columns are capped at 260 pixels;
    // their cells elide in the middle and keep the whole path in the tooltip.
    entriesList->resizeColumnsToContents();
    for (int column : {NamesNow, ShouldName, Where})
        entriesList->setColumnWidth(column, std::min(entriesList->columnWidth(column), 260));
    // Called here because itemChanged was blocked during the fill.
    updateMendButton();
}

void ShellEntriesWindow::showSummary() {
    // needing counts the entries that need mending, and cannot counts those among them that are
    // not mendable. For example, needing 3 and cannot 1 gives "3 of ... 1 of them cannot be
    // mended", leaving two rows that can be ticked.
    const std::size_t needing = countNeedingMending(entries_);
    std::size_t cannot = 0;
    for (const CheckedEntry& checked : entries_)
        if (checked.needsMending() && !checked.mendable()) ++cannot;
    QString summary;
    if (needing == 0)
        summary = QStringLiteral(
            "Every shell entry Kestrune made names the program found, or is not there.");
    else if (needing == 1)
        summary = QStringLiteral(
            "1 of the shell entries Kestrune made names a file that is gone or another copy.");
    else
        summary = QStringLiteral(
                      "%1 of the shell entries Kestrune made name a file that is gone "
                      "or another copy.")
                      .arg(needing);
    // The sentence about entries that cannot be mended is added only when cannot is 1 or more.
    if (cannot == 1)
        summary += QStringLiteral(" 1 of them cannot be mended: its program was not found.");
    else if (cannot > 1)
        summary += QStringLiteral(" %1 of them cannot be mended: their programs were not found.")
                       .arg(cannot);
    summaryLabel->setText(summary);
}

// Walks the table and takes entries_[row] for each ticked row. The entries are copied into the
// result, so it stays valid across the refresh that mendTicked runs.
std::vector<CheckedEntry> ShellEntriesWindow::ticked() const {
    std::vector<CheckedEntry> chosen;
    for (int row = 0; row < entriesList->rowCount(); ++row)
        if (entriesList->item(row, Mend)->checkState() == Qt::Checked)
            chosen.push_back(entries_[static_cast<std::size_t>(row)]);
    return chosen;
}

void ShellEntriesWindow::updateMendButton() {
    // Enabled only while at least one box is ticked; when no row is mendable, the button stays
    // disabled.
    mendButton->setEnabled(!ticked().empty());
}

void ShellEntriesWindow::mendTicked() {
    const std::vector<CheckedEntry> chosen = ticked();
    if (chosen.empty()) return;
    const QString question =
        (chosen.size() == 1
             ? QStringLiteral("Mend 1 shell entry, so that it names the program found?\n")
             : QStringLiteral("Mend %1 shell entries, so that each names the program found?\n")
                   .arg(chosen.size())) +
        QStringLiteral("What is there now is saved first, so that it can be put back.");
    // If the user declines, the entries and the list stay as they were.
    if (!context_.dialogs().askYesNo(question, QStringLiteral("Confirm mend"))) return;
    const MendReport report =
        mendShellEntries(context_.services(), chosen, QDateTime::currentDateTime());
    // On a backup problem only the error is shown: no History lines are written and the list is
    // not refreshed.
    if (!report.backupProblem.isEmpty()) {
        context_.dialogs().showError(report.backupProblem);
        return;
    }
    // Only actions that were done or that carry a failure reach History.
    for (const MendAction& action : report.actions)
        if (action.done || !action.failure.isEmpty())
            context_.addHistoryLine(mendHistoryLine(action));
    if (!report.backupFolder.isEmpty()) context_.addHistoryLine(backupHistoryLine(report));
    // The list is refreshed before any failure is shown, so behind the error it already holds the
    // state after the mend.
    refresh();
    // All failures go into one error, one line per failed action, in the same wording as their
    // History lines.
    if (report.failedCount() > 0) {
        QStringList failures;
        for (const MendAction& action : report.actions)
            if (!action.failure.isEmpty()) failures << mendHistoryLine(action);
        context_.dialogs().showError(failures.join(QLatin1Char('\n')));
    }
}

}  // namespace kestrune
