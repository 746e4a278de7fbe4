#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "commands/shell/FolderVerbs.h"
#include "ui/inventory/VersionPanel.h"
#include "ui/location/SuiteLocationFixture.h"

using namespace kestrune;
using namespace kestrune::test;
using platform::RootKey;

// A POSIX folder name need not be UTF-8: the searches, the verbs and the
// stored value take its bytes as they are; only the tabs show it changed.
TEST_F(SuiteLocation, ALocationThatIsNotUtf8IsSearchedUsedAndStoredAsItsBytes) {
    suiteBytes = env.tree().path().toStdString() + "/caf\xE9 \xFF/";
    ASSERT_EQ(::mkdir(suiteBytes.c_str(), 0755), 0);
    const QByteArray program = orbiskFixture();
    for (const char* name : {"orbisk.exe", "lumeric.exe"})
        std::ofstream(suiteBytes + name, std::ios::binary)
            .write(program.constData(), program.size());
    start();
    ASSERT_TRUE(waitForSearches());
    EXPECT_EQ(main->suiteFolder(), suiteBytes);
    for (ProgramId id : {ProgramId::Orbisk, ProgramId::Lumeric}) {
        // Found as the bytes the file system gave; only the tab shows it as text.
        EXPECT_EQ(main->programState(id).folder, suiteBytes);
        EXPECT_EQ(testAccess(*main).programLocation(id), QString::fromStdString(suiteBytes));
        EXPECT_EQ(testAccess(*main).fileVersionText(id), "1.5.0.13");
    }

    writeFolderVerb(*main, folderVerb(FolderVerbId::Import));
    EXPECT_EQ(storeString(env.registry(), RootKey::ClassesRoot,
                          "Folder\\Shell\\Import in ORBISK\\Command", ""),
              "\"" + suiteBytes + "orbisk.exe\" /i \"%1\"");

    // F8, OK with the folder as shown, then No.
    browse = std::make_unique<SuiteLocationDialog>(*main, main.get());
    testAccess(*main).setWindows(nullptr, nullptr, browse.get());
    env.registry().deleteValue(RootKey::LocalMachine, "Software\\Nalvor", "Location");
    env.dialogs().yesNoAnswers.push_back(false);
    changePath([](SuiteLocationDialog& dialog) { dialog.okButton->click(); });
    EXPECT_EQ(main->suiteFolder(), suiteBytes);
    EXPECT_EQ(storedLocation(), suiteBytes);
}
