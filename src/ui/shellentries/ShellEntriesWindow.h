#pragma once

#include <QDialog>
#include <vector>

#include "commands/shellentries/ShellEntry.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace kestrune {

class CommandContext;

// Lists the shell entries Kestrune made, each with what it names now and
// what it should name, and mends those the user ticks: the stale ones and
// those that name another copy, all ticked at first. Another program's
// entries cannot be ticked.
class ShellEntriesWindow : public QDialog {
    Q_OBJECT
  public:
    explicit ShellEntriesWindow(CommandContext& context, QWidget* parent = nullptr);

    // The columns of the list.
    enum Column { Mend, Entry, State, NamesNow, ShouldName, Where, Why, kColumnCount };

    // Checks the entries again and shows them.
    void refresh();
    const std::vector<CheckedEntry>& entries() const { return entries_; }
    // The entries ticked for mending, in the list's order.
    std::vector<CheckedEntry> ticked() const;

    QLabel* summaryLabel;
    QTableWidget* entriesList;
    QPushButton* mendButton;
    QPushButton* closeButton;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void buildWindow();
    void fillList();
    void showSummary();
    void updateMendButton();
    // Asks once, then mends the ticked entries and says each in History.
    void mendTicked();

    CommandContext& context_;
    std::vector<CheckedEntry> entries_;
};

}  // namespace kestrune
