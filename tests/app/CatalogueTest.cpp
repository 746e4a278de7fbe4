/*
 * Checks SuiteCatalogue's tab numbers, captions and visiting orders, and ProgramLocation's
 * recognition of the not-found text and its joining of locations and file names.
 */
#include <gtest/gtest.h>

#include "core/SuiteCatalogue.h"

using namespace kestrune;

TEST(SuiteCatalogue, TabsComeInTheirOrderWithTheirCaptions) {
    // Indexed by tab - 1: tab numbers start at 1 and rise by one along tabOrder.
    const char* captions[] = {"Orbisk",  "Mirondel", "Sleevit", "Talvano",
                              "Lumeric", "Kestrune", "Vendrix", "Quenta"};
    int tab = 1;
    for (ProgramId id : SuiteCatalogue::tabOrder()) {
        EXPECT_EQ(SuiteCatalogue::program(id).tab, tab);
        EXPECT_STREQ(SuiteCatalogue::program(id).name, captions[tab - 1]);
        ++tab;
    }
}

TEST(SuiteCatalogue, VisitingOrders) {
    using P = ProgramId;
    // Starting and cancelling searches visit the same seven programs in the same order; the
    // eight-entry startup order adds the one program absent from the searches, first.
    const std::array<P, 7> searches{P::Sleevit,  P::Orbisk, P::Vendrix, P::Talvano,
                                    P::Mirondel, P::Quenta, P::Lumeric};
    EXPECT_EQ(SuiteCatalogue::searchStartOrder(), searches);
    EXPECT_EQ(SuiteCatalogue::searchCancelOrder(), searches);
    const std::array<P, 8> lines{P::Kestrune, P::Orbisk,  P::Mirondel, P::Sleevit,
                                 P::Talvano,  P::Vendrix, P::Quenta,   P::Lumeric};
    EXPECT_EQ(SuiteCatalogue::startupLineOrder(), lines);
}

// Only the exact text counts: other letter case, a missing "!", status texts and an empty location
// are all not missing.
TEST(ProgramLocation, MissingOnlyOnTheExactNotFoundText) {
    struct Case {
        ProgramId id;
        const char* location;
        bool missing;
    } cases[] = {
        {ProgramId::Quenta, "Quenta.EXE not found!", true},
        {ProgramId::Quenta, "QUENTA.EXE NOT FOUND!", false},
        {ProgramId::Quenta, "Quenta.EXE not found", false},
        {ProgramId::Orbisk, "ORBISK.EXE not found!", true},
        {ProgramId::Orbisk, "Preparing search...", false},
        {ProgramId::Orbisk, "Searching in /suite/...", false},
        {ProgramId::Orbisk, "", false},
        {ProgramId::Kestrune, "", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProgramLocation::isMissing(c.id, QString::fromLatin1(c.location)), c.missing)
            << c.location;
}

// pathOf concatenates without adding a separator, even when the location is still a status text.
TEST(ProgramLocation, PathJoinsLocationAndFileNameAsTheyStand) {
    EXPECT_EQ(ProgramLocation::pathOf("/suite/", "orbisk.exe"), "/suite/orbisk.exe");
    EXPECT_EQ(ProgramLocation::pathOf("Preparing search...", "orbisk.exe"),
              "Preparing search...orbisk.exe");
    EXPECT_EQ(ProgramLocation::searchingText("/suite/Data/"), "Searching in /suite/Data/...");
}
