#include <gtest/gtest.h>

#include <QStringList>

#include "core/inventory/SuiteCatalogue.h"

using namespace kestrune;

TEST(SuiteCatalogue, TabsComeInTheirOrderWithTheirCaptions) {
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
    const std::array<P, 7> searches{P::Sleevit,  P::Orbisk, P::Vendrix, P::Talvano,
                                    P::Mirondel, P::Quenta, P::Lumeric};
    EXPECT_EQ(SuiteCatalogue::searchStartOrder(), searches);
    EXPECT_EQ(SuiteCatalogue::searchCancelOrder(), searches);
    const std::array<P, 8> lines{P::Kestrune, P::Orbisk,  P::Mirondel, P::Sleevit,
                                 P::Talvano,  P::Vendrix, P::Quenta,   P::Lumeric};
    EXPECT_EQ(SuiteCatalogue::startupLineOrder(), lines);
}

TEST(ProgramLocation, SearchingTextNamesTheFolderAsItEnds) {
    EXPECT_EQ(ProgramLocation::searchingText("/suite/Data/"), "Searching in /suite/Data/...");
}

TEST(SuiteCatalogue, ProgramsAreNamedAsTheMenusNameThem) {
    QStringList names;
    for (const SuiteProgram& program : SuiteCatalogue::programs()) names << program.shownName;
    EXPECT_EQ(names, QStringList({"ORBISK", "Mirondel", "Sleevit", "Talvano", "Lumeric", "Kestrune",
                                  "Vendrix", "Quenta"}));
}
