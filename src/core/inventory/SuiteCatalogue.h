#pragma once

#include <QString>
#include <array>

namespace kestrune {

// The suite programs and Kestrune itself, in the order of the tabs.
enum class ProgramId { Orbisk, Mirondel, Sleevit, Talvano, Lumeric, Kestrune, Vendrix, Quenta };

inline constexpr int kProgramCount = 8;

struct SuiteProgram {
    ProgramId id;
    int tab;           // 1-based position of the program's tab
    const char* name;  // as every command names it
    const char* kind;
    const char* executable;       // also the search mask
    const char* notFoundText;     // empty for Kestrune
    const char* retryCaption;     // empty for Kestrune
    const char* startupName;      // "Retrieving version information for " + this
    const char* versionFileName;  // appended to ProgramLocation for the version record
    const char* iconFileName;     // appended to ProgramLocation for the icon
    const char* shownName;        // as the menus and messages name it
};

class SuiteCatalogue {
  public:
    static const std::array<SuiteProgram, kProgramCount>& programs();
    static const SuiteProgram& program(ProgramId id);

    // Visiting orders.
    static const std::array<ProgramId, kProgramCount>& tabOrder();
    static const std::array<ProgramId, 7>& searchStartOrder();
    static const std::array<ProgramId, kProgramCount>& startupLineOrder();
    static const std::array<ProgramId, 7>& searchCancelOrder();
};

// The texts of the "Location: " value on a program's tab. What it shows is a
// view of the program's state (core/Inventory.h), never read back.
class ProgramLocation {
  public:
    static constexpr const char* kWaiting = "Preparing search...";

    // "Searching in " + folder + "..."
    static QString searchingText(const QString& folder);
};

}  // namespace kestrune
