#pragma once

#include <QByteArray>
#include <QString>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/inventory/Inventory.h"
#include "core/inventory/ProgramRecord.h"
#include "core/inventory/SuiteStart.h"
#include "core/update/UpdateFailure.h"

namespace kestrune {

class Services;

// The update check's verdict on one program.
struct UpdateVerdict {
    QString key;        // in the version file
    QString installed;  // as the check cuts it; empty when not found
    QString available;  // or "n/a"
    QString status;     // "Upgrade", "OK" or "Unreadable"
};

struct ProgramReport {
    ProgramId id;
    ProgramState state;
    std::optional<ProgramRecord> record;  // what its tab shows, when found
    std::optional<UpdateVerdict> update;
};

// The inventory as the window takes it at start, without a window: the suite
// folder, the Windows-version step, every program where its search left it.
struct InventoryReport {
    SuiteFolderRead suite;
    WindowsVersion windows;
    std::vector<ProgramReport> programs;  // in the order of the tabs
    bool updatesChecked = false;
    QString versionFileUrl;
    QString versionFile;
    // Why the version file could not be fetched, when it could not.
    std::optional<UpdateFailure> updateError;

    const ProgramReport& program(ProgramId id) const;
    ProgramReport& program(ProgramId id);
};

// What keeps a report from being made: a store or version file that cannot
// be read.
class ReportFailure : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Reads the store and searches for every program as the window does at start,
// and waits for the searches; a program not found stays so. Writes nothing
// and shows nothing: a missing `Location` stands for the program's own
// folder, and a missing suite key leaves `suite.configured` false. Throws
// ReportFailure when the machine's store does not parse or `Location` is no
// string.
// With `searchWithoutSuite` false, a missing suite key searches nothing: every
// suite program is then not found, rather than found somewhere on the drive.
InventoryReport takeInventory(Services& services, bool searchWithoutSuite = true);

// Fetches the version file as the update check does and adds each program's
// verdict; when it cannot be fetched, says why in `updateError` and adds no
// verdict.
void checkForUpdates(Services& services, InventoryReport& report);
// The line that says why the update check failed.
QString updateErrorText(const InventoryReport& report);

// One line for a suite folder that is not configured (the folders found are
// guesses), for each program missing, unreadable or to upgrade, and for each
// version the check could not read: none when the suite folder is
// configured, every suite program is found and readable and, when checked,
// none has a newer release. Control
// characters are escaped as in the text form.
QStringList reportProblems(const InventoryReport& report);

}  // namespace kestrune
