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
    const char* searchComponent;  // empty for Kestrune
    const char* executable;       // also the search mask
    const char* notFoundText;     // empty for Kestrune
    const char* retryCaption;     // empty for Kestrune
    const char* startupName;      // "Retrieving version information for " + this
    const char* versionFileName;  // appended to ProgramLocation for the version record
    const char* iconFileName;     // appended to ProgramLocation for the icon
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

// Per program, where it is: the text of the "Location: " value on its tab.
class ProgramLocation {
  public:
    static constexpr const char* kWaiting = "Preparing search...";

    // Missing exactly when the text equals the program's not-found text.
    static bool isMissing(ProgramId id, const QString& location);
    // The path of the program's file: location followed by the file name.
    static QString pathOf(const QString& location, const QString& fileName);
    // "Searching in " + folder + "..."
    static QString searchingText(const QString& folder);
};

}  // namespace kestrune
