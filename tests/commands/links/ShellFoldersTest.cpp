#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>

#include "commands/links/LinkCommandFixture.h"
#include "commands/links/ShellFolders.h"
#include "platform/Registry.h"
#include "support/StoreText.h"

using namespace kestrune;
using namespace kestrune::test;
using platform::RootKey;

namespace {

// Reading the shell folders from a profile that has none yet.
class ShellFolders : public LinkCommandTest {
  protected:
    void SetUp() override {
        LinkCommandTest::SetUp();
        store().deleteKey(RootKey::CurrentUser, kShellFoldersKey);
    }
    platform::RegistryStore& store() { return env.registry(); }
};

}  // namespace

// The plain read: opened without creating; a missing value is nothing, an
// empty one is an empty text that was read.
TEST_F(ShellFolders, ReadTellsMissingFromEmpty) {
    EXPECT_FALSE(readShellFolder(store(), "Desktop").has_value());
    EXPECT_FALSE(store().keyExists(RootKey::CurrentUser, kShellFoldersKey));
    setShellFolders({{"AppData", ""}, {"Desktop", "/d"}});
    EXPECT_EQ(readShellFolder(store(), "DESKTOP"), std::optional<QString>("/d"));
    EXPECT_EQ(readShellFolder(store(), "AppData"), std::optional<QString>(""));
    EXPECT_FALSE(readShellFolder(store(), "Programs").has_value());
}

// The suffix follows the value as it is stored, separator or not.
TEST_F(ShellFolders, QuickLaunchIsTheAppDataValueAndTheSuffix) {
    const std::pair<QString, QString> cases[] = {
        {"/p/AppData", "/p/AppData" + native("/Microsoft/Internet Explorer/Quick Launch")},
        {"/p/AppData/", "/p/AppData/" + native("/Microsoft/Internet Explorer/Quick Launch")},
    };
    for (const auto& [value, expected] : cases) {
        setShellFolders({{"AppData", value}, {"Desktop", "/d"}, {"Programs", "/p"}});
        EXPECT_EQ(quickLaunchFolder(env.services()), expected);
    }
}
