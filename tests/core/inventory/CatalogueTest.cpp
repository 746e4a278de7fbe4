/*
 * Checks the fixed program order SuiteCatalogue gives for startup lines, and the searching text,
 * which keeps the folder's trailing slash.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include "core/inventory/SuiteCatalogue.h"

using namespace kestrune;

TEST(SuiteCatalogue, VisitingOrders) {
    using P = ProgramId;
    const std::array<P, 8> lines{P::Kestrune, P::Orbisk,  P::Mirondel, P::Sleevit,
                                 P::Talvano,  P::Vendrix, P::Quenta,   P::Lumeric};
    EXPECT_EQ(SuiteCatalogue::startupLineOrder(), lines);
}

TEST(ProgramLocation, SearchingTextNamesTheFolderAsItEnds) {
    EXPECT_EQ(ProgramLocation::searchingText("/suite/Data/"), "Searching in /suite/Data/...");
}
