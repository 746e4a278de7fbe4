#include <gtest/gtest.h>

#include <QStringList>

#include "commands/ProgramGuard.h"

using namespace kestrune;

// A command that needs a program still searched for names it as the menus do.
TEST(ProgramGuard, MessagesNameEachProgramAsTheMenusDo) {
    QStringList messages;
    for (ProgramId id : SuiteCatalogue::tabOrder()) messages << stillSearchedMessage(id);
    EXPECT_EQ(messages,
              QStringList({"ORBISK is still being searched", "Mirondel is still being searched",
                           "Sleevit is still being searched", "Talvano is still being searched",
                           "Lumeric is still being searched", "Kestrune is still being searched",
                           "Vendrix is still being searched", "Quenta is still being searched"}));
}
