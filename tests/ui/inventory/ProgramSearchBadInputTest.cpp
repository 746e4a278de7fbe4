/*
 * Checks that pointing the suite at a folder that does not exist ends every search quietly, with
 * each program showing its not-found text.
 */
#include <gtest/gtest.h>

#include <QDir>

#include "ui/inventory/ProgramSearchSupport.h"

using namespace kestrune;
using namespace kestrune::test;

namespace {

TEST_F(ProgramSearchBadInput, MissingStartingFolderFindsNothingQuietly) {
    suite = env.tree().absolute("gone") + QDir::separator();
    start();
    expectCleanEnd();
    for (ProgramId id : SuiteCatalogue::searchStartOrder())
        EXPECT_EQ(testAccess(*main).programLocation(id), notFound(id));
    // Each program still asks once for another folder, so there are seven prompts and no message
    // box.
    EXPECT_EQ(env.dialogs().texts("input").size(), 7);
    EXPECT_EQ(env.dialogs().texts("message").size(), 0);
}

}  // namespace
