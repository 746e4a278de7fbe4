#include <QFile>

#include "support/commands/SettingsResetFixture.h"

using namespace kestrune;
using namespace kestrune::test;
using platform::RootKey;

struct BrokenHiveCase {
    const char* label;
    RootKey root;
    const char* fileName;
    std::string keyName;  // as the error names it
};

// A store file that does not parse may still hold the key: the delete is
// refused with the file and line, nothing is logged, and the file stays as
// it was, byte for byte.
TEST_F(SettingsReset, AStoreFileThatDoesNotParseRefusesTheDeleteAndNamesItsLine) {
    const std::vector<BrokenHiveCase> cases = {
        {"program settings", RootKey::LocalMachine, "machine.reg",
         "HKEY_LOCAL_MACHINE\\Software\\Nalvor\\Quenta"},
        {"window settings", RootKey::CurrentUser, "user.reg",
         "HKEY_CURRENT_USER\\Software\\QUENTA"},
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.label);
        const std::string file = env.registry().hiveFile(row.root);
        // The key is there, below a line that no longer parses.
        QByteArray broken = hiveText(row.root);
        const qsizetype cut = broken.indexOf("\r\n\r\n") + 4;
        broken.insert(cut, "this line is no registry syntax\r\n");
        QFile out(QString::fromStdString(file));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(broken);
        out.close();
        const QByteArray before = hiveBytes(row.root);

        env.dialogs().shown.clear();
        env.dialogs().yesNoAnswers = {true};
        run([&] {
            if (row.root == RootKey::LocalMachine)
                clearProgramSettings(*context, programRow("Quenta"));
            else
                clearWindowSettings(*context, windowSettingsRows()[2]);
        });
        EXPECT_EQ(errors(),
                  QStringList{QString::fromStdString("Failed to delete key '" + row.keyName +
                                                     "'\n" + file + ":3: unrecognised line")});
        EXPECT_TRUE(newLines().isEmpty());
        EXPECT_EQ(hiveBytes(row.root), before);
    }
}
