#include <signal.h>
#include <sys/resource.h>

#include <QFile>
#include <functional>

#include "commands/shell/DbAssociation.h"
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

namespace {

// The store's files cannot grow while it lives, as on a full disk: a write
// fails with the system's reason, and nothing else of the process changes.
class FilesCannotGrow {
  public:
    FilesCannotGrow() {
        ::getrlimit(RLIMIT_FSIZE, &before_);
        oldSignal_ = ::signal(SIGXFSZ, SIG_IGN);
        rlimit none = before_;
        none.rlim_cur = 1;
        ::setrlimit(RLIMIT_FSIZE, &none);
    }
    ~FilesCannotGrow() {
        ::setrlimit(RLIMIT_FSIZE, &before_);
        ::signal(SIGXFSZ, oldSignal_);
    }
    FilesCannotGrow(const FilesCannotGrow&) = delete;
    FilesCannotGrow& operator=(const FilesCannotGrow&) = delete;

  private:
    rlimit before_{};
    void (*oldSignal_)(int) = nullptr;
};

struct UnwrittenCase {
    const char* label;
    std::function<void(CommandContext&)> command;
    QString said;  // what was not changed, at the start of the one sentence
};

}  // namespace

// A store file that cannot be written (a full disk, a refused write) is said
// in one sentence: what was not changed, the file once, and the system's
// reason; the file stays as it was.
TEST_F(SettingsReset, AStoreFileThatCannotBeWrittenIsSaidInOneSentence) {
    setInstalled(ProgramId::Orbisk, "1.5.0.13");
    const UnwrittenCase cases[] = {
        {"a key added", [](CommandContext& context) { associateDbFiles(context); },
         "HKEY_LOCAL_MACHINE\\Software\\Classes\\.db was not created: "},
        {"a key deleted",
         [](CommandContext& context) { clearProgramSettings(context, programRow("Quenta")); },
         "HKEY_LOCAL_MACHINE\\Software\\Nalvor\\Quenta was not deleted: "},
    };
    const QString file = QString::fromStdString(env.registry().hiveFile(RootKey::LocalMachine));
    for (const UnwrittenCase& c : cases) {
        SCOPED_TRACE(c.label);
        const QByteArray before = hiveBytes(RootKey::LocalMachine);
        env.dialogs().shown.clear();
        env.dialogs().yesNoAnswers = {true};
        {
            const FilesCannotGrow full;
            run([&] { c.command(*context); });
        }
        EXPECT_EQ(errors(), QStringList{c.said + file + " could not be written (File too large)."});
        EXPECT_TRUE(newLines().isEmpty());
        EXPECT_EQ(hiveBytes(RootKey::LocalMachine), before);
    }
}
