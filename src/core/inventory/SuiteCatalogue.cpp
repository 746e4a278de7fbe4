/*
 * Holds the fixed table of the eight programs and the orders in which the inventory and the views
 * visit them, all kept as constexpr arrays returned by reference. program() finds a row by the
 * enum's value, so the rows must stay in enum order, and each row's tab is that index plus one.
 */
#include "core/inventory/SuiteCatalogue.h"

namespace kestrune {

namespace {

// clang-format off
constexpr std::array<SuiteProgram, kProgramCount> kPrograms{{
    {ProgramId::Orbisk,   1, "Orbisk",   "music-database program",       "orbisk.exe",   "ORBISK.EXE not found!",   "ORBISK.exe not found",   "ORBISK.exe",   "orbisk.exe",   "orbisk.exe", "ORBISK"},
    {ProgramId::Mirondel, 2, "Mirondel", "playing program",              "Mirondel.exe", "MIRONDEL.EXE not found!", "MIRONDEL.EXE not found", "Mirondel.exe", "mirondel.exe", "mirondel.exe", "Mirondel"},
    {ProgramId::Sleevit,  3, "Sleevit",  "CD-inlay printing program",    "sleevit.exe",  "SLEEVIT.EXE not found!",  "SLEEVIT.EXE not found",  "Sleevit.exe",  "sleevit.exe",  "sleevit.exe", "Sleevit"},
    {ProgramId::Talvano,  4, "Talvano",  "report-printing program",      "TALVANO.exe",  "TALVANO.EXE not found!",  "TALVANO.EXE not found",  "TALVANO.exe",  "talvano.exe",  "talvano.exe", "Talvano"},
    {ProgramId::Lumeric,  5, "Lumeric",  "tag-editing program",          "lumeric.exe",  "LUMERIC.EXE not found!",  "LUMERIC.exe not found",  "LUMERIC.exe",  "LUMERIC.exe",  "lumeric.exe", "Lumeric"},
    {ProgramId::Kestrune, 6, "Kestrune", "this program itself",          "Kestrune.exe", "",                        "",                       "Kestrune.exe", "Kestrune.exe", "Kestrune.exe", "Kestrune"},
    {ProgramId::Vendrix,  7, "Vendrix",  "file-repair program",          "Vendrix.exe",  "VENDRIX.EXE not found!",  "VENDRIX.EXE not found",  "Vendrix.exe",  "vendrix.exe",  "vendrix.exe", "Vendrix"},
    {ProgramId::Quenta,   8, "Quenta",   "database-information program", "quenta.exe",   "Quenta.EXE not found!",   "Quenta.exe not found",   "Quenta.exe",   "quenta.exe",   "quenta.exe", "Quenta"},
}};
// clang-format on

using P = ProgramId;
// Matches the enum order, so a program's tab position and its index agree.
constexpr std::array<ProgramId, kProgramCount> kTabOrder{
    P::Orbisk, P::Mirondel, P::Sleevit, P::Talvano, P::Lumeric, P::Kestrune, P::Vendrix, P::Quenta};
// Seven entries without Kestrune: it is never searched for, and Inventory builds searches only for
// these.
constexpr std::array<ProgramId, 7> kSearchOrder{P::Sleevit,  P::Orbisk, P::Vendrix, P::Talvano,
                                                P::Mirondel, P::Quenta, P::Lumeric};
// Kestrune's line comes first; the others follow in tab order, except that Vendrix and Quenta come
// before Lumeric.
constexpr std::array<ProgramId, kProgramCount> kStartupLineOrder{
    P::Kestrune, P::Orbisk, P::Mirondel, P::Sleevit, P::Talvano, P::Vendrix, P::Quenta, P::Lumeric};

}  // namespace

const std::array<SuiteProgram, kProgramCount>& SuiteCatalogue::programs() {
    return kPrograms;
}

const SuiteProgram& SuiteCatalogue::program(ProgramId id) {
    // Looked up by enum value: Sleevit is 2, so its row is the third and its tab is 3.
    return kPrograms[static_cast<std::size_t>(id)];
}

const std::array<ProgramId, kProgramCount>& SuiteCatalogue::tabOrder() {
    return kTabOrder;
}
const std::array<ProgramId, 7>& SuiteCatalogue::searchStartOrder() {
    return kSearchOrder;
}
const std::array<ProgramId, kProgramCount>& SuiteCatalogue::startupLineOrder() {
    return kStartupLineOrder;
}
const std::array<ProgramId, 7>& SuiteCatalogue::searchCancelOrder() {
    // Returns the same array as the start order, so searches are cancelled in the order they were
    // started.
    return kSearchOrder;
}

QString ProgramLocation::searchingText(const QString& folder) {
    // For example, the folder "/x/" gives "Searching in /x/...".
    return QStringLiteral("Searching in ") + folder + QStringLiteral("...");
}

}  // namespace kestrune
