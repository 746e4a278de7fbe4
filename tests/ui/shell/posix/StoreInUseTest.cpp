// Commands of the window while another program holds the store's lock (as
// `flock -x machine.reg.lock sleep 30` does): each gives up after its bound
// (the program's own, a few seconds) with a message that the store is in
// use, naming the file; no success line, nothing written; meanwhile the
// window goes on painting under a busy cursor.

#include <QAction>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "commands/shell/DbAssociation.h"
#include "support/commands/SettingsResetFixture.h"
#include "support/posix/OtherProgramLock.h"
#include "support/ui/MainWindowFixture.h"
#include "ui/location/SuiteLocationDialog.h"

using namespace kestrune;
using namespace kestrune::test;

namespace {

// Counts the paints of a widget.
class PaintCounter : public QObject {
  public:
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

struct InUseCase {
    const char* name;
    std::function<void(MainWindow&, ScriptedDialogs&)> command;
};

void trigger(MainWindow& main, MainWindow::Command command) {
    main.commandAction(command)->trigger();
}

}  // namespace

class StoreInUse : public SettingsResetOn<StartedMainWindowTest> {};

TEST_F(StoreInUse, EveryCommandGivesUpSaysSoAndWritesNothingWhileTheWindowPaints) {
    using C = MainWindow::Command;
    setInstalled(ProgramId::Orbisk, "9.9.0.0");
    setInstalled(ProgramId::Lumeric, "9.9.0.0");
    setText(RootKey::ClassesRoot, ".db", "", "ORBISK_File");
    const InUseCase cases[] = {
        {"Shell, Associate .DB-files (Ctrl+A), Yes",
         [](MainWindow& main, ScriptedDialogs& dialogs) {
             dialogs.yesNoAnswers = {true};
             trigger(main, C::AssociateDb);
         }},
        {"Shell, Remove .DB association",
         [](MainWindow& main, ScriptedDialogs&) { trigger(main, C::RemoveDbAssociation); }},
        {"Shell, Add, ORBISK Import extension",
         [](MainWindow& main, ScriptedDialogs&) { trigger(main, C::AddImportVerb); }},
        {"Shell, Delete, Lumeric extension",
         [](MainWindow& main, ScriptedDialogs&) { trigger(main, C::RemoveLumericVerb); }},
        {"Registry, Clear Program settings, ORBISK, Yes",
         [](MainWindow& main, ScriptedDialogs& dialogs) {
             dialogs.yesNoAnswers = {true};
             runHandler(dialogs, [&] { clearProgramSettings(main, programRow("ORBISK")); });
         }},
        {"Change Sonavel Path, OK",
         [](MainWindow& main, ScriptedDialogs&) {
             SuiteLocationDialog browse(main, &main);
             browse.folderLabel->setText("/home/ana/Elsewhere");
             browse.okButton->click();
         }},
    };
    // The verb keys exist, so that removing one has something to do.
    trigger(*main, C::AddLumericVerb);
    ASSERT_TRUE(errors().isEmpty()) << errors().join("; ").toStdString();

    const std::string hive = env.registry().hiveFile(RootKey::LocalMachine);
    main->show();
    PaintCounter counter(main.get());
    for (const InUseCase& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray before = hiveBytes(RootKey::LocalMachine);
        const QStringList linesBefore = historyLines();
        env.dialogs().shown.clear();
        OtherProgramLock other(hive + ".lock");
        ASSERT_TRUE(other.holding());

        // Runs only if the event loop turns while the command waits.
        bool loopRan = false;
        Qt::CursorShape cursorMeanwhile = Qt::ArrowCursor;
        QTimer::singleShot(0, [&] {
            loopRan = true;
            if (const QCursor* cursor = QGuiApplication::overrideCursor())
                cursorMeanwhile = cursor->shape();
        });
        counter.paints = 0;
        main->update();
        c.command(*main, env.dialogs());

        EXPECT_TRUE(other.holding());
        EXPECT_TRUE(loopRan);
        EXPECT_GT(counter.paints, 0);
        EXPECT_EQ(cursorMeanwhile, Qt::BusyCursor);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        ASSERT_EQ(errors().size(), 1) << env.dialogs().texts("message").join("; ").toStdString();
        EXPECT_TRUE(errors().first().contains(QString::fromStdString(hive) +
                                              " is in use by another program"))
            << errors().first().toStdString();
        EXPECT_TRUE(errors().first().contains("nothing was changed"));
        EXPECT_EQ(historyLines(), linesBefore);
        EXPECT_EQ(hiveBytes(RootKey::LocalMachine), before);
    }
}
