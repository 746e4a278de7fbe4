// A POSIX folder name need not be UTF-8: the inventory keeps the bytes the
// file system gave.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "core/inventory/InventoryFixture.h"

using namespace kestrune;
using namespace kestrune::test;

namespace {

using P = ProgramId;

TEST_F(InventoryTest, AFoundFolderIsTheBytesTheFileSystemGave) {
    const std::string odd = tree.folder().toStdString() + "suite/caf\xE9 \xFF/";
    ASSERT_EQ(::mkdir((tree.folder().toStdString() + "suite").c_str(), 0755), 0);
    ASSERT_EQ(::mkdir(odd.c_str(), 0755), 0);
    std::ofstream(odd + "Vendrix.exe") << "MZ";
    inventory.setSuiteFolder(folder("suite"));
    startAll();
    declineEveryQuestion();
    EXPECT_EQ(inventory.state(P::Vendrix).folder, odd);
}

}  // namespace
