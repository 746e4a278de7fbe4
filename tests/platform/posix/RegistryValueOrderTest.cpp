// The POSIX store lists value names in the order they were created, as the
// .reg file keeps them.

#include <gtest/gtest.h>

#include "platform/Registry.h"
#include "support/BackEndFixtures.h"

using namespace kestrune;
using platform::RootKey;

TEST(RegistryValueOrder, NamesAreListedInTheOrderOfCreation) {
    test::IsolatedStore isolated;
    platform::Registry registry(isolated.store());
    registry.setRootKey(RootKey::ClassesRoot);
    ASSERT_TRUE(registry.openKey(".db", true));
    registry.writeString("", "ORBISK_File");
    registry.writeBinary("EditFlags", {1, 0, 0, 0});
    registry.writeString("Content Type", "application/x-orbisk");
    registry.writeString("EDITFLAGS", "again");
    EXPECT_EQ(registry.getValueNames(),
              std::vector<std::string>({"", "EditFlags", "Content Type"}));
}
