/*
 * Tests of the version-check window, run against a local scripted HTTP server that the window
 * reaches through the KESTRUNE_UPDATE_HOST environment variable, with a fake inventory standing in
 * for the installed programs. Each test scripts one or more answers, shows the window, and waits
 * for `activationFinished` under a ten-second guard. It then inspects the status label, the
 * results grid, the window's outer height (108 for the small view, `resultsHeight()` once results
 * are in), the error dialogs recorded, the History lines the window emitted, and the version and
 * header files on disk. The fixture moves the current folder into the test tree and restores it
 * afterwards. Parametrised suites cover comparisons, packet timing, cancelling, server errors,
 * oversize and bad bodies, unwritable files, silent servers and layout at scale.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QStyle>
#include <QTableWidget>
#include <QTimer>
#include <map>
#include <optional>

#include "core/inventory/ProgramStateView.h"
#include "core/update/VersionFileFetch.h"
#include "core/update/VersionFileFetchTestAccess.h"
#include "support/StalledListener.h"
#include "support/TestHttpServer.h"
#include "support/commands/TestEnvironment.h"
#include "support/ui/DialogFrame.h"
#include "ui/update/VersionCheckerWindow.h"

using namespace kestrune;
using test::readFile;
using test::ScriptedResponse;

namespace {

// The inventory as the update check reads it: each program found in its
// location with its version, not found where the location is the program's
// not-found text (Kestrune never is), or still searched where it is empty.
class FakePrograms : public ProgramStateView {
  public:
    FakePrograms() {
        for (const SuiteProgram& program : SuiteCatalogue::programs()) {
            locations[program.id] = "/suite/";
            versions[program.id] = "1.5.0.13";
        }
    }
    const ProgramState& programState(ProgramId id) const override {
        const QString& location = locations.at(id);
        const char* notFoundText = SuiteCatalogue::program(id).notFoundText;
        // The `*notFoundText` test stops a program whose not-found text is empty from counting as
        // not found merely because its location is also empty.
        const bool notFound = *notFoundText && location == notFoundText;
        // The program's own entry is exempt from Searching, so an empty location for it still
        // reads as Found, which FillsEveryRowAndShowsTheResults relies on.
        const bool searching = id != ProgramId::Kestrune && location.isEmpty();
        // NotFound is tested before Searching, so a location equal to the not-found text wins even
        // where it could also match the other case.
        state = {notFound    ? ProgramState::Phase::NotFound
                 : searching ? ProgramState::Phase::Searching
                             : ProgramState::Phase::Found,
                 location.toStdString(), versions.at(id).toStdString()};
        // The returned reference points into the single `state` member, which the next call
        // overwrites; a caller must copy it before asking about another program.
        return state;
    }

    std::map<ProgramId, QString> locations;
    std::map<ProgramId, QString> versions;

  private:
    // Mutable so that the const override can fill it.
    mutable ProgramState state;
};

// A version file padded with a comment to the given size.
QByteArray paddedVersionFile(qsizetype size) {
    // The fixed start is 23 bytes, so `size` must be at least that; paddedVersionFile(1000) yields
    // those 23 bytes followed by 977 'x', all on one comment line with no line end.
    QByteArray body = "[Versions]\r\nORBISK=9\r\n;";
    body.append(size - body.size(), 'x');
    return body;
}

class VersionCheckerTest : public ::testing::Test {
  protected:
    // The current folder is saved before it is changed, so the destructor can restore it. Moving
    // into a fresh "cwd" folder keeps any file written relative to the current folder inside the
    // test tree.
    VersionCheckerTest() : previousFolder_(QDir::currentPath()) {
        QDir::setCurrent(services.tree().mkdir("cwd"));
        // The host is set before the window is built; later tests call `pointAt` again before
        // showing, to send the next check elsewhere.
        pointAt(server.hostAndPort());
        window = std::make_unique<VersionCheckerWindow>(services.services(), services.dialogs(),
                                                        programs);
        // Collects every line the window offers for History, in order.
        QObject::connect(window.get(), &VersionCheckerWindow::historyLine,
                         [this](const QString& line) { history << line; });
    }
    ~VersionCheckerTest() override {
        // The window is destroyed first, while the environment variable and the current folder are
        // still as it had them.
        window.reset();
        qunsetenv("KESTRUNE_UPDATE_HOST");
        QDir::setCurrent(previousFolder_);
    }

    static void pointAt(const QString& host) { qputenv("KESTRUNE_UPDATE_HOST", host.toUtf8()); }

    // Shows the window and waits until its check has ended.
    void showAndWait() {
        // A local loop ends on `activationFinished`; the guard below records a failure after ten
        // seconds, cancels the fetch so it cannot run on into the next test, and quits the loop.
        // Being local, the guard cannot fire after the function returns.
        QEventLoop loop;
        QObject::connect(window.get(), &VersionCheckerWindow::activationFinished, &loop,
                         &QEventLoop::quit);
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            ADD_FAILURE() << "the check did not end";
            window->versionFetch->cancel();
            loop.quit();
        });
        guard.start(10000);
        window->show();
        loop.exec();
    }

    // Shows the window modally, as the main window does.
    int execWithGuard() {
        // `exec` runs the dialog's own loop, so the guard ends it with `done(-1)`, a result
        // distinct from Rejected (0) that a test comparing against Rejected will then report.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            ADD_FAILURE() << "the window did not close";
            window->versionFetch->cancel();
            window->done(-1);
        });
        guard.start(10000);
        return window->exec();
    }

    // Runs `action` after each packet the window has handled.
    void afterEachPacket(std::function<void(qint64, qint64)> action) {
        // The window is the context object, so the connection goes away with it. `bodyReceived`
        // passes the bytes received so far and the length announced.
        QObject::connect(window->versionFetch, &VersionFileFetch::bodyReceived, window.get(),
                         std::move(action));
    }
    // Answers a showing after those already scripted with a version file
    // whose length is not announced: its packets leave the check to the end
    // of the transfer, so after each one the window is seen as it is during
    // the transfer.
    void answerWithoutLength() {
        // The false argument sends no Content-Length, so only the end of the transfer tells the
        // window the body is complete.
        server.respond(ScriptedResponse::ok("[Versions]\r\nORBISK=1.6\r\n", false));
    }

    QStringList row(int number) const {
        QStringList cells;
        // Row 0 is the header row, so row(1) is the first program; cells are read through
        // `cellText(column, row)`.
        for (int column = 0; column < 4; ++column) cells << window->cellText(column, number);
        return cells;
    }
    QStringList errors() { return services.dialogs().texts("error"); }
    // Where this platform keeps the two files (an empty folder is the
    // current one).
    QString savedFile(const std::string& folder, const char* name) {
        // `QDir("")` is the current folder, so an empty folder setting resolves there; native
        // separators make the result compare equal to the path the window reports.
        return QDir::toNativeSeparators(
            QDir(QString::fromStdString(folder)).absoluteFilePath(name));
    }
    QString versionFile() {
        return savedFile(services.services().paths().versionFileFolder, "version.ini");
    }
    QString headerFile() {
        return savedFile(services.services().paths().headerFileFolder, "Head.txt");
    }
    // The version file of an earlier check.
    void keepVersionFile(const QByteArray& content) {
        // The folder may not exist yet in a fresh test tree. A failed ASSERT returns only from
        // this helper.
        QDir().mkpath(QFileInfo(versionFile()).path());
        QFile file(versionFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // The response header of an earlier check.
    void keepHeaderFile(const QByteArray& content) {
        QDir().mkpath(QFileInfo(headerFile()).path());
        QFile file(headerFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    // What the folders of the two files hold: nothing but those of them
    // that are there, no temporary file of a download.
    QStringList keptFiles() {
        QStringList names;
        // Both files may live in the same folder, so names are de-duplicated. Hidden files are
        // listed too, so a dot-named temporary file of a download would also show up. Sorting
        // makes the list comparable.
        for (const QString& file : {versionFile(), headerFile()})
            for (const QString& name : QFileInfo(file).dir().entryList(QDir::Files | QDir::Hidden))
                if (!names.contains(name)) names << name;
        names.sort();
        return names;
    }
    // What the window shows once a check has failed.
    void expectFailedCheck() {
        // After a failure the window stays open in the small view with an empty bar.
        EXPECT_FALSE(window->checkDone());
        EXPECT_EQ(window->outerHeight(), 108);
        EXPECT_EQ(window->progressBar->value(), 0);
        EXPECT_TRUE(window->isVisible());
        // Nor are the results of an earlier check left for a screen reader.
        EXPECT_FALSE(window->resultsBox->isVisible());
        // The label must hold a failure text, so each progress or success text is ruled out one by
        // one.
        for (const char* progress :
             {"Connected to ORBISK HomePage...", "Retrieving version info...",
              "Checking versions...", "Host succesfully resolved...", "Retrieval succesfull...",
              "Ready"})
            EXPECT_NE(label(), progress);
    }
    QString label() const { return window->statusLabel->text(); }

    test::TestEnvironment services;
    QStringList history;  // the lines the window gave for History
    test::TestHttpServer server;
    FakePrograms programs;
    std::unique_ptr<VersionCheckerWindow> window;

  private:
    QString previousFolder_;
};

// The designed places, grown only where the texts need room: the small view
// keeps its 81-pixel client area, and the results below it hold every row.
TEST_F(VersionCheckerTest, LaysOutTheSmallViewWithTheResultsBelow) {
    EXPECT_EQ(window->windowTitle(), "Kestrune");
    // No caption-bar buttons, not even a close box.
    test::expectFixedDialogFrame(*window, false);
    EXPECT_GE(window->width(), 328);
    // 81 is the client height of the small view; 108 elsewhere is the outer height of the same
    // view.
    EXPECT_EQ(window->height(), 81);
    const int inner = window->resultsBox->width();
    EXPECT_GE(inner, 313);
    // 8 pixels of margin on the left and 7 on the right around the full inner width.
    EXPECT_EQ(window->width(), 8 + inner + 7);
    EXPECT_EQ(window->statusLabel->geometry(), QRect(8, 8, inner, 13));
    EXPECT_EQ(window->statusLabel->alignment(), Qt::AlignCenter);
    EXPECT_EQ(label(), "Progress");
    EXPECT_EQ(window->progressBar->geometry(), QRect(8, 28, inner, 16));
    EXPECT_EQ(window->progressBar->maximum(), 100);
    EXPECT_EQ(window->cancelButton->geometry().size(), QSize(75, 25));
    EXPECT_EQ(window->cancelButton->geometry().top(), 53);
    // The Cancel button is centred to within 3 pixels.
    EXPECT_LE(std::abs(window->cancelButton->geometry().center().x() - window->width() / 2), 3);
    EXPECT_EQ(window->cancelButton->text(), "Cancel");
    EXPECT_EQ(window->resultsBox->geometry().topLeft(), QPoint(8, 80));
    EXPECT_EQ(window->resultsBox->title(), "Results: ");
    QTableWidget* grid = window->resultsGrid;
    EXPECT_EQ(grid->geometry().topLeft(), QPoint(7, 16));
    EXPECT_EQ(grid->columnCount(), 4);
    // Eight program rows plus the header make the nine rows of the grid.
    EXPECT_EQ(grid->rowCount() + 1, 9);  // the header is the fixed first row
    const int widths[] = {69, 64, 68, 77};
    // Minimum widths only, since columns may grow where their texts need room.
    for (int column = 0; column < 4; ++column) EXPECT_GE(grid->columnWidth(column), widths[column]);
    EXPECT_GE(grid->rowHeight(0), 17);
    EXPECT_GE(grid->horizontalHeader()->height(), 17);
    EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    // The whole grid, its group and the window's results view, one inside
    // the other.
    EXPECT_EQ(grid->height(),
              grid->horizontalHeader()->height() + 8 * grid->rowHeight(0) + 2 * grid->frameWidth());
    EXPECT_EQ(window->resultsBox->height(), 16 + grid->height() + 8);
    // The results view's height is the box's top at 80, plus the box, plus 5 and 27 pixels below
    // it.
    EXPECT_EQ(window->resultsHeight(), 80 + window->resultsBox->height() + 5 + 27);
}

TEST_F(VersionCheckerTest, FillsEveryRowAndShowsTheResults) {
    // The version in the earlier [Other] section must be ignored, since row 1 shows 1.6. Keys
    // match whatever their case ("TALVANO", "LUMERIC"), and the spaces around "0.9" are trimmed
    // before it is shown.
    const QByteArray body =
        "[Other]\r\nORBISK=9\r\n[Versions]\r\nORBISK=1.6\r\nMirondel=2.0\r\nTALVANO=1.3\r\n"
        "Sleevit=1.0\r\nKestrune=1.1\r\nLUMERIC=3.0\r\nVendrix = 0.9 \r\n";
    server.respond(ScriptedResponse::ok(body));
    programs.versions[ProgramId::Mirondel] = "2.0.1.0";
    programs.versions[ProgramId::Talvano] = "1.2.0.0";
    programs.versions[ProgramId::Sleevit] = "1.0.0.0";
    programs.locations[ProgramId::Kestrune] = "";  // never missing
    programs.versions[ProgramId::Kestrune] = "1.0.0.1";
    // A location equal to the not-found text leaves "Your version" blank and the status "OK",
    // although a version is available.
    programs.locations[ProgramId::Lumeric] = "LUMERIC.EXE not found!";
    // An installed 1.0 against an available 0.9 must stay "OK" rather than suggest a downgrade.
    programs.versions[ProgramId::Vendrix] = "1.0.0.0";
    // A program still being searched shows no version; the file holds no key for it, so its
    // available version reads "n/a".
    programs.locations[ProgramId::Quenta] = "";  // still being searched

    showAndWait();

    EXPECT_EQ(row(0), QStringList({"Program", "Your version", "Avail. version", "Status"}));
    EXPECT_EQ(row(1), QStringList({"ORBISK", "1.5", "1.6", "Upgrade"}));
    EXPECT_EQ(row(2), QStringList({"Mirondel", "2.0", "2.0", "OK"}));
    EXPECT_EQ(row(3), QStringList({"Talvano", "1.2", "1.3", "Upgrade"}));
    EXPECT_EQ(row(4), QStringList({"Sleevit", "1.0", "1.0", "OK"}));
    EXPECT_EQ(row(5), QStringList({"Kestrune Utility", "1.0", "1.1", "Upgrade"}));
    EXPECT_EQ(row(6), QStringList({"Lumeric", "", "3.0", "OK"}));
    EXPECT_EQ(row(7), QStringList({"Vendrix", "1.0", "0.9", "OK"}));
    EXPECT_EQ(row(8), QStringList({"Quenta", "", "n/a", "OK"}));

    // Once results are in, the window grows from the small view to the full results height.
    EXPECT_EQ(window->outerHeight(), window->resultsHeight());
    EXPECT_TRUE(window->resultsBox->isVisible());
    EXPECT_EQ(window->cancelButton->text(), "Close");
    EXPECT_EQ(label(), "Retrieval succesfull...");
    EXPECT_EQ(window->progressBar->value(), 100);
    EXPECT_TRUE(window->checkDone());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(errors().isEmpty()) << errors().join("\n").toStdString();

    ASSERT_EQ(server.requests.size(), 1);
    // The request is for the fixed path with an HTTP/1.1 Host header naming the local server.
    EXPECT_TRUE(server.requests[0].startsWith(
        "GET /homepages/o/r/b/orbisk/version.ini HTTP/1.1\r\nHost: 127.0.0.1:"));
    EXPECT_EQ(window->versionFilePath(), versionFile());
    EXPECT_EQ(readFile(versionFile()), body);
    EXPECT_TRUE(readFile(headerFile()).startsWith("HTTP/1.1 200 OK\r\n"));
    // No copy anywhere else the files have been kept.
    for (const QString& folder : {QDir::currentPath(), services.tree().absolute("bin"),
                                  services.tree().absolute("cache/kestrune")}) {
        for (const QString& file : {QString("Head.txt"), QString("version.ini")}) {
            const QString path = QDir(folder).absoluteFilePath(file);
            const bool kept = QDir::cleanPath(path) == QDir::cleanPath(versionFile()) ||
                              QDir::cleanPath(path) == QDir::cleanPath(headerFile());
            if (!kept) {
                EXPECT_FALSE(QFile::exists(path)) << path.toStdString();
            }
        }
    }
    EXPECT_EQ(keptFiles(), QStringList({"Head.txt", "version.ini"}));
    // The single History line names exactly the three programs whose rows read "Upgrade".
    EXPECT_EQ(history, QStringList{"Version check: a newer release of Orbisk, Talvano and "
                                   "Kestrune."});
}

struct CompareCase {
    const char* name;
    QByteArray versionFile;
    QString orbiskLocation;
    QString orbiskVersion;
    QStringList expectedRow;
};
void PrintTo(const CompareCase& value, std::ostream* out) {
    *out << value.name;
}

class VersionCheckerCompare : public VersionCheckerTest,
                              public ::testing::WithParamInterface<CompareCase> {};

// Only row 1 is compared; the other programs keep the fake inventory's defaults.
TEST_P(VersionCheckerCompare, ShowsTheOrbiskRow) {
    server.respond(ScriptedResponse::ok(GetParam().versionFile));
    programs.locations[ProgramId::Orbisk] = GetParam().orbiskLocation;
    programs.versions[ProgramId::Orbisk] = GetParam().orbiskVersion;

    showAndWait();

    EXPECT_EQ(row(1), GetParam().expectedRow);
    EXPECT_EQ(window->outerHeight(), window->resultsHeight());
}

// How versions compare is the update check's own (VersionNumberTest): here
// only that the row shows it, for a program found and one not found.
INSTANTIATE_TEST_SUITE_P(Cases, VersionCheckerCompare,
                         ::testing::Values(CompareCase{"Newer",
                                                       "[Versions]\r\nORBISK=1.6\r\n",
                                                       "/suite/",
                                                       "1.5.0.13",
                                                       {"ORBISK", "1.5", "1.6", "Upgrade"}},
                                           CompareCase{"ProgramMissing",
                                                       "[Versions]\r\nORBISK=1.6\r\n",
                                                       "ORBISK.EXE not found!",
                                                       "1.5.0.13",
                                                       {"ORBISK", "", "1.6", "OK"}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct PacketCase {
    const char* name;
    bool announceLength;
    bool checkedOnThePacket;  // else on the success report
    const char* finalLabel;
};
void PrintTo(const PacketCase& value, std::ostream* out) {
    *out << value.name;
}

class VersionCheckerPackets : public VersionCheckerTest,
                              public ::testing::WithParamInterface<PacketCase> {};

// The check runs once: on the packet that completes the announced length,
// or else on the success report.
TEST_P(VersionCheckerPackets, RunsTheCheckExactlyOnce) {
    // The body is 36 bytes of versions plus 300 bytes of padding; in 16-byte packets that makes 21
    // packets, so the transfer is seen packet by packet.
    const QByteArray body = "[Versions]\r\nORBISK=1.6\r\nQuenta=2.0\r\n" + QByteArray(300, ';');
    ScriptedResponse response = ScriptedResponse::ok(body, GetParam().announceLength);
    response.packetSize = 16;
    // With a length announced the server keeps the connection open after the body, so the end of
    // the transfer cannot come from the close and the check must fire on the packet that reaches
    // the announced length.
    response.holdOpen = GetParam().announceLength;
    server.respond(response);
    int checks = 0;
    // The bar reaching 100 marks that the check has run; counting it proves the check runs once
    // and not twice.
    QObject::connect(window->progressBar, &QProgressBar::valueChanged, [&](int value) {
        if (value == 100) ++checks;
    });
    int packets = 0;
    bool checkedOnThePacket = false;
    afterEachPacket([&](qint64 received, qint64 announced) {
        ++packets;
        // On the packet whose received count equals the announced length, this records whether the
        // check had already run by then.
        if (received == announced) checkedOnThePacket = checks == 1;
    });

    showAndWait();

    EXPECT_GT(packets, 1);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(checkedOnThePacket, GetParam().checkedOnThePacket);
    EXPECT_EQ(label(), GetParam().finalLabel);
    EXPECT_EQ(row(1), QStringList({"ORBISK", "1.5", "1.6", "Upgrade"}));
    // Row 8 takes its installed version from the fake inventory's default, 1.5.0.13.
    EXPECT_EQ(row(8), QStringList({"Quenta", "1.5", "2.0", "Upgrade"}));
    EXPECT_EQ(readFile(versionFile()), body);
}

INSTANTIATE_TEST_SUITE_P(Cases, VersionCheckerPackets,
                         ::testing::Values(PacketCase{"WithLength", true, true,
                                                      "Retrieval succesfull..."},
                                           PacketCase{"WithoutLength", false, false, "Ready"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VersionCheckerTest, SecondShowingStartsSmallWithClose) {
    server.respond(ScriptedResponse::ok("[Versions]\r\nORBISK=1.6\r\n"));
    // The second answer in packets, so that the transfer is seen under way:
    // with its length, which tells Qt where it ends (an answer ended by the
    // close alone Qt may ask for again when the close comes early).
    ScriptedResponse inPackets = ScriptedResponse::ok("[Versions]\r\nORBISK=1.6\r\n");
    inPackets.packetSize = 8;
    inPackets.packetInterval = 50;  // apart, also where the system joins what comes close
    server.respond(inPackets);
    showAndWait();
    // Close ends the first showing as Rejected, just as Cancel would.
    window->cancelButton->click();
    ASSERT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Rejected);

    // The installed version now equals the available one, so row 1 turning to "OK" proves the
    // second showing ran a check of its own.
    programs.versions[ProgramId::Orbisk] = "1.6.0.0";
    int heightDuringTransfer = 0;
    QString captionDuringTransfer;
    afterEachPacket([&](qint64, qint64) {
        // Only the first packet of the second showing is recorded.
        if (heightDuringTransfer != 0) return;
        heightDuringTransfer = window->outerHeight();
        captionDuringTransfer = window->cancelButton->text();
    });
    showAndWait();

    // During the second transfer the window is back to the small view, but the button already
    // reads "Close".
    EXPECT_EQ(heightDuringTransfer, 108);
    EXPECT_EQ(captionDuringTransfer, "Close");
    EXPECT_EQ(row(1), QStringList({"ORBISK", "1.6", "1.6", "OK"}));
    EXPECT_EQ(window->outerHeight(), window->resultsHeight());
    EXPECT_EQ(server.requests.size(), 2) << server.requests.join("\n----\n").toStdString();
}

struct CancelCase {
    const char* name;
    std::function<void(QDialog&, QPushButton&)> cancel;
};
void PrintTo(const CancelCase& value, std::ostream* out) {
    *out << value.name;
}

class VersionCheckerCancel : public VersionCheckerTest,
                             public ::testing::WithParamInterface<CancelCase> {};

TEST_P(VersionCheckerCancel, AbortsTheTransferAndClosesTheWindow) {
    // 1000 bytes in packets of 100, of which only one is sent, so the window is mid-transfer when
    // the cancel runs.
    ScriptedResponse response = ScriptedResponse::ok(paddedVersionFile(1000));
    response.packetSize = 100;
    response.packetsToSend = 1;  // then the server stalls
    server.respond(response);
    afterEachPacket([&](qint64, qint64) {
        // Queued, so the cancel runs after the `bodyReceived` handler has returned rather than
        // inside the fetch's own signal.
        QMetaObject::invokeMethod(
            window.get(), [&] { GetParam().cancel(*window, *window->cancelButton); },
            Qt::QueuedConnection);
    });

    EXPECT_EQ(execWithGuard(), QDialog::Rejected);

    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->versionFetch->running());
    // The user asked for it: no error box follows.
    EXPECT_TRUE(errors().isEmpty()) << errors().join("\n").toStdString();
    // The label stays at the transfer text it showed when cancelled; no failure text replaces it.
    EXPECT_EQ(label(), "Retrieving version info...");
    EXPECT_FALSE(window->checkDone());
    EXPECT_FALSE(QFile::exists(versionFile()));
    // Nothing at all is kept, not even a temporary file of the aborted download.
    EXPECT_TRUE(keptFiles().isEmpty()) << keptFiles().join(' ').toStdString();
    EXPECT_EQ(history, QStringList{"Version check cancelled."});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VersionCheckerCancel,
    ::testing::Values(CancelCase{"Button", [](QDialog&, QPushButton& button) { button.click(); }},
                      CancelCase{"EscapeKey",
                                 [](QDialog& dialog, QPushButton&) {
                                     // The key event goes straight to the dialog, whose Escape
                                     // handling rejects it just like the button.
                                     QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape,
                                                      Qt::NoModifier);
                                     QApplication::sendEvent(&dialog, &escape);
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VersionCheckerTest, RefusedConnectionLeavesTheSmallViewAndReportsTheError) {
    // A port with nothing listening, so the connection is refused at once.
    const QString host = "127.0.0.1:" + QString::number(test::TestHttpServer::closedPort());
    pointAt(host);

    showAndWait();

    EXPECT_EQ(label(), "Not connected to the internet or unsuccesfull");
    const QString message = "Unable to connect to " + host + ": the connection was refused.";
    EXPECT_EQ(errors(), QStringList{message});
    // The same message also serves as the label's tooltip and accessible description, so the full
    // reason can be read beyond the short label.
    EXPECT_EQ(window->statusLabel->toolTip(), message);
    EXPECT_EQ(window->statusLabel->accessibleDescription(), message);
    EXPECT_EQ(history, QStringList{"Version check failed: " + message});
    expectFailedCheck();
    EXPECT_EQ(window->cancelButton->text(), "Cancel");
}

// A name that resolves nowhere is looked up once more, as "Invalid host..."
// says meanwhile, then reported.
TEST_F(VersionCheckerTest, InvalidHostIsTriedOnceMoreThenReported) {
    // The ".invalid" top-level domain is reserved and never resolves.
    pointAt("update.kestrune-test.invalid");
    QStringList labels;
    // The label is read at the moment the fetch reports the host unknown, before the retry.
    QObject::connect(window->versionFetch, &VersionFileFetch::hostNotFound, window.get(),
                     [&] { labels << label(); });

    showAndWait();

    EXPECT_EQ(labels, QStringList{"Invalid host..."});
    EXPECT_EQ(label(), "Invalid host...");
    EXPECT_EQ(errors(), QStringList{"The host update.kestrune-test.invalid could not be found: its "
                                    "name does not resolve."});
    EXPECT_EQ(window->outerHeight(), 108);
}

// The window follows a redirection as the report does: within the bounds,
// to the results.
TEST_F(VersionCheckerTest, RedirectionIsFollowedAsTheReportFollowsIt) {
    // The first answer redirects to another path and the second serves the file, so two requests
    // are expected.
    server.respond(ScriptedResponse::redirect("/elsewhere/version.ini", "HTTP/1.0 302 Found"));
    server.respond(ScriptedResponse::ok("[Versions]\r\nORBISK=1.6\r\n"));
    QStringList labels;
    QObject::connect(window->versionFetch, &VersionFileFetch::redirected, window.get(),
                     [&] { labels << label(); });

    showAndWait();

    EXPECT_EQ(labels, QStringList{"Redirecting..."});
    EXPECT_EQ(label(), "Retrieval succesfull...");
    ASSERT_EQ(server.requests.size(), 2);
    EXPECT_TRUE(server.requests[1].startsWith("GET /elsewhere/version.ini HTTP/1.1\r\n"));
    EXPECT_TRUE(errors().isEmpty()) << errors().join("\n").toStdString();
    EXPECT_EQ(row(1), QStringList({"ORBISK", "1.5", "1.6", "Upgrade"}));
    EXPECT_EQ(window->outerHeight(), window->resultsHeight());
    EXPECT_EQ(readFile(versionFile()), "[Versions]\r\nORBISK=1.6\r\n");
}

struct AnswerCase {
    const char* name;
    QByteArray statusLine;
    const char* label;
};
void PrintTo(const AnswerCase& value, std::ostream* out) {
    *out << value.name;
}

class VersionCheckerServerAnswer : public VersionCheckerTest,
                                   public ::testing::WithParamInterface<AnswerCase> {};

// The body of an error page is not the version file, even one that reads like it.
TEST_P(VersionCheckerServerAnswer, IsShownInsteadOfResults) {
    // The body would parse as a valid version file, but it arrives under an error status and must
    // be rejected.
    const QByteArray body = "[Versions]\r\nORBISK=9\r\n";
    ScriptedResponse response = ScriptedResponse::status(
        GetParam().statusLine, body, "Content-Length: " + QByteArray::number(body.size()));
    response.packetSize = 8;
    server.respond(response);

    showAndWait();

    EXPECT_EQ(label(), GetParam().label);
    expectFailedCheck();
    EXPECT_EQ(window->cancelButton->text(), "Cancel");
    // Row 1 keeps the installed version, but its available version and status stay empty.
    EXPECT_EQ(row(1), QStringList({"ORBISK", "1.5", "", ""}));
    // The message reuses the label without its prefix: "Server answered: 404 Not Found" gives "404
    // Not Found".
    const QString message = server.hostAndPort() + " answered " +
                            QString(GetParam().label).mid(QString("Server answered: ").size()) +
                            " instead of sending the version file.";
    EXPECT_EQ(errors(), QStringList{message});
    EXPECT_EQ(history, QStringList{"Version check failed: " + message});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VersionCheckerServerAnswer,
    ::testing::Values(AnswerCase{"NotFound", "HTTP/1.0 404 Not Found",
                                 "Server answered: 404 Not Found"},
                      AnswerCase{"ServerError", "HTTP/1.1 500 Internal Server Error",
                                 "Server answered: 500 Internal Server Error"},
                      AnswerCase{"NoReason", "HTTP/1.0 403", "Server answered: 403"}),
    [](const auto& info) { return std::string(info.param.name); });

struct OversizeCase {
    const char* name;
    bool announceLength;
};
void PrintTo(const OversizeCase& value, std::ostream* out) {
    *out << value.name;
}

class VersionCheckerOversize : public VersionCheckerTest,
                               public ::testing::WithParamInterface<OversizeCase> {};

TEST_P(VersionCheckerOversize, StopsTheTransferAndTakesNothing) {
    // 64 KiB is 65536 bytes.
    const qint64 limit = 64 * 1024;
    // Announced, the body is 131072 bytes and its length is known from the header; streamed, it is
    // 65537 bytes without a length, so only the single byte past the limit can reveal it.
    ScriptedResponse response =
        ScriptedResponse::ok(paddedVersionFile(GetParam().announceLength ? 2 * limit : limit + 1),
                             GetParam().announceLength);
    response.packetSize = 64 * 1024;
    server.respond(response);

    showAndWait();

    ASSERT_EQ(errors().size(), 1);
    EXPECT_TRUE(errors()[0].endsWith(
        "is larger than 64 KiB, which no version file is; the transfer was stopped."))
        << errors()[0].toStdString();
    EXPECT_EQ(label(), "The answer is too large");
    EXPECT_FALSE(window->checkDone());
    EXPECT_EQ(window->outerHeight(), 108);
    EXPECT_EQ(window->cellText(2, 1), "");
    EXPECT_FALSE(QFile::exists(versionFile()));
}

INSTANTIATE_TEST_SUITE_P(Cases, VersionCheckerOversize,
                         ::testing::Values(OversizeCase{"Announced", true},
                                           OversizeCase{"Streamed", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VersionCheckerTest, TakesAVersionFileOfExactlyTheLimit) {
    // Exactly 65536 bytes in four packets of 16 KiB must be taken, with row 1 showing the "9" it
    // holds.
    ScriptedResponse response = ScriptedResponse::ok(paddedVersionFile(64 * 1024));
    response.packetSize = 16 * 1024;
    server.respond(response);

    showAndWait();

    EXPECT_TRUE(errors().isEmpty());
    EXPECT_EQ(row(1), QStringList({"ORBISK", "1.5", "9", "Upgrade"}));
}

struct EarlyCancelCase {
    const char* name;
    const char* labelAtCancel;
};
void PrintTo(const EarlyCancelCase& value, std::ostream* out) {
    *out << value.name;
}

class VersionCheckerEarlyCancel : public VersionCheckerTest,
                                  public ::testing::WithParamInterface<EarlyCancelCase> {};

// Cancel before any byte has arrived ends the attempt at once; nothing of it
// is reported afterwards and the next showing checks normally.
TEST_P(VersionCheckerEarlyCancel, AbortsAndLeavesNothingBehind) {
    const QByteArray good = "[Versions]\r\nORBISK=1.4\r\n";
    // A version file from an earlier check, which the cancelled attempt must leave untouched.
    keepVersionFile(good);
    test::StalledListener stalled;
    // The stalled listener never accepts, so a fetch that has started stays in its connecting
    // state until cancelled.
    pointAt("127.0.0.1:" + QString::number(stalled.port()));
    bool runningAtCancel = false;
    const auto cancel = [&] {
        runningAtCancel = window->versionFetch->running();
        window->cancelButton->click();
    };
    // Before the transfer: as the window is shown, ahead of its check.
    struct OnShow : QObject {
        std::function<void()> action;
        bool eventFilter(QObject*, QEvent* event) override {
            if (event->type() == QEvent::Show)
                QMetaObject::invokeMethod(this, action, Qt::QueuedConnection);
            return false;
        }
    } onShow;
    const std::string which = GetParam().name;
    if (which == "BeforeTheTransfer") {
        onShow.action = cancel;
        window->installEventFilter(&onShow);
    }
    QTimer poll;
    if (which == "WhileConnecting") {
        QObject::connect(&poll, &QTimer::timeout, [&] {
            // Polls every 5 ms until the label shows the connecting text, then cancels while the
            // fetch is running.
            if (window->isVisible() && label() == GetParam().labelAtCancel) {
                poll.stop();
                cancel();
            }
        });
        poll.start(5);
    }

    EXPECT_EQ(execWithGuard(), QDialog::Rejected);

    EXPECT_EQ(runningAtCancel, which == "WhileConnecting");
    EXPECT_FALSE(window->versionFetch->running());
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(label(), GetParam().labelAtCancel);
    EXPECT_TRUE(errors().isEmpty()) << errors().join("\n").toStdString();
    // No request reached the scripted server, which is not the one pointed at here.
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_EQ(readFile(versionFile()), good);
    EXPECT_EQ(keptFiles(), QStringList{"version.ini"});
    // Removed so that the next showing is not cancelled too.
    window->removeEventFilter(&onShow);

    // The next showing runs a check of its own.
    pointAt(server.hostAndPort());
    server.respond(ScriptedResponse::ok("[Versions]\r\nORBISK=1.6\r\n"));
    showAndWait();
    EXPECT_EQ(row(1), QStringList({"ORBISK", "1.5", "1.6", "Upgrade"}));
    EXPECT_TRUE(errors().isEmpty()) << errors().join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VersionCheckerEarlyCancel,
    ::testing::Values(EarlyCancelCase{"BeforeTheTransfer", "Reading installed versions..."},
                      EarlyCancelCase{"WhileConnecting", "Host succesfully resolved..."}),
    [](const auto& info) { return std::string(info.param.name); });

struct FailedDownloadCase {
    const char* name;
    std::optional<ScriptedResponse> response;  // none: nothing listens
};
void PrintTo(const FailedDownloadCase& value, std::ostream* out) {
    *out << value.name;
}

class VersionCheckerFailedDownload : public VersionCheckerTest,
                                     public ::testing::WithParamInterface<FailedDownloadCase> {};

// Only a whole success answer replaces the version file and the header of
// the last check.
TEST_P(VersionCheckerFailedDownload, KeepsThePreviousVersionFile) {
    const QByteArray good = "[Versions]\r\nORBISK=1.4\r\n";
    const QByteArray goodHeader = "HTTP/1.0 200 OK\r\nContent-Length: 23\r\n\r\n";
    keepVersionFile(good);
    keepHeaderFile(goodHeader);
    if (GetParam().response)
        server.respond(*GetParam().response);
    else
        pointAt("127.0.0.1:" + QString::number(test::TestHttpServer::closedPort()));

    showAndWait();

    expectFailedCheck();
    EXPECT_EQ(readFile(versionFile()), good);
    EXPECT_EQ(readFile(headerFile()), goodHeader);
    EXPECT_EQ(keptFiles(), QStringList({"Head.txt", "version.ini"}));
    ASSERT_EQ(history.size(), 1);
    EXPECT_TRUE(history[0].startsWith("Version check failed: ")) << history[0].toStdString();
}

ScriptedResponse tooLarge() {
    // 65537 bytes without a length in 16 KiB packets, so only the fifth packet, a single byte,
    // goes past the limit.
    ScriptedResponse response = ScriptedResponse::ok(paddedVersionFile(64 * 1024 + 1), false);
    response.packetSize = 16 * 1024;
    return response;
}

// RedirectedInALoop redirects to the very path that was requested, so following it never reaches a
// file; Refused has no response and points at a closed port instead.
INSTANTIATE_TEST_SUITE_P(
    Cases, VersionCheckerFailedDownload,
    ::testing::Values(
        FailedDownloadCase{"NotFound", ScriptedResponse::status("HTTP/1.0 404 Not Found",
                                                                "[Versions]\r\nORBISK=9\r\n")},
        FailedDownloadCase{"RedirectedInALoop",
                           ScriptedResponse::redirect("/homepages/o/r/b/orbisk/version.ini")},
        FailedDownloadCase{"TooLarge", tooLarge()}, FailedDownloadCase{"Refused", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct BadBodyCase {
    const char* name;
    QByteArray body;
    bool announceLength;
};
void PrintTo(const BadBodyCase& value, std::ostream* out) {
    *out << value.name;
}

class VersionCheckerBadBody : public VersionCheckerTest,
                              public ::testing::WithParamInterface<BadBodyCase> {};

// A success answer that holds no versions is no version file: the check
// fails with a message, shows no results, and the last good files stay.
TEST_P(VersionCheckerBadBody, FailsTheCheckAndKeepsTheLastGoodFiles) {
    const QByteArray good = "[Versions]\r\nORBISK=1.4\r\n";
    const QByteArray goodHeader = "HTTP/1.0 200 OK\r\n\r\n";
    keepVersionFile(good);
    keepHeaderFile(goodHeader);
    // Each body arrives under 200 OK, so the rejection can come only from what the body holds.
    server.respond(ScriptedResponse::ok(GetParam().body, GetParam().announceLength));

    showAndWait();

    EXPECT_EQ(errors(),
              QStringList{"The answer from " + server.url() +
                          " is no version file: it holds no section [Versions] with a version "
                          "in it. The last version file was kept."});
    expectFailedCheck();
    EXPECT_EQ(label(), "The answer is no version file");
    EXPECT_EQ(window->cellText(2, 1), "");
    EXPECT_EQ(window->cellText(3, 1), "");
    EXPECT_EQ(readFile(versionFile()), good);
    EXPECT_EQ(readFile(headerFile()), goodHeader);
    EXPECT_EQ(keptFiles(), QStringList({"Head.txt", "version.ini"}));
}

QByteArray randomBytes(int size) {
    QByteArray bytes;
    // A xorshift generator with shifts 13, 17 and 5 from a fixed seed, so the same 2000 bytes come
    // every run.
    quint32 state = 2463534242u;  // xorshift: the same bytes every run
    for (int i = 0; i < size; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        bytes.append(static_cast<char>(state & 0xff));
    }
    return bytes;
}

// Each case lacks a usable key inside [Versions]: no section at all, a section holding only a
// comment, a key placed before the section, or a key with no name.
INSTANTIATE_TEST_SUITE_P(
    Cases, VersionCheckerBadBody,
    ::testing::Values(BadBodyCase{"Empty", "", true}, BadBodyCase{"EmptyUnannounced", "", false},
                      BadBodyCase{"RandomBytes", randomBytes(2000), true},
                      BadBodyCase{"HtmlPage", "<html><body>Moved</body></html>", true},
                      BadBodyCase{"OtherSectionOnly", "[Other]\r\nORBISK=1.6\r\n", true},
                      BadBodyCase{"EmptySection", "[Versions]\r\n; none yet\r\n[Other]\r\nA=1\r\n",
                                  true},
                      BadBodyCase{"KeyBeforeTheSection", "ORBISK=1.6\r\n[Versions]\r\n", false},
                      BadBodyCase{"NoKeyName", "[Versions]\r\n=1.6\r\n", true}),
    [](const auto& info) { return std::string(info.param.name); });

struct UnwritableCase {
    const char* name;
    const char* file;  // made a folder with something in it, which no rename replaces
};
void PrintTo(const UnwritableCase& value, std::ostream* out) {
    *out << value.name;
}

class VersionCheckerUnwritable : public VersionCheckerTest,
                                 public ::testing::WithParamInterface<UnwritableCase> {};

// A file the check cannot write fails it with an error naming that file;
// the window does not stay at a progress text.
TEST_P(VersionCheckerUnwritable, FailsTheCheckNamingTheFile) {
    const QString blocked =
        std::string(GetParam().file) == "version.ini" ? versionFile() : headerFile();
    // A non-empty folder at the file's path cannot be replaced by the write, so saving that file
    // fails.
    ASSERT_TRUE(QDir().mkpath(blocked + "/inside"));
    server.respond(ScriptedResponse::ok("[Versions]\r\nORBISK=1.6\r\n"));

    showAndWait();

    ASSERT_EQ(errors().size(), 1);
    EXPECT_TRUE(errors()[0].startsWith("Cannot write " + blocked + ": "))
        << errors()[0].toStdString();
    // The path must appear once in the message, not repeated by a nested error text.
    EXPECT_EQ(errors()[0].count(blocked), 1) << errors()[0].toStdString();
    expectFailedCheck();
    EXPECT_EQ(label(), "The version file could not be saved");
    EXPECT_TRUE(QFileInfo(blocked).isDir());
    EXPECT_FALSE(keptFiles().contains(QFileInfo(blocked).fileName()));
    // A blocked version file still leaves the header file written, while a blocked header file
    // leaves no file at all.
    EXPECT_EQ(keptFiles().size(), QFileInfo(blocked).fileName() == "Head.txt" ? 0 : 1)
        << keptFiles().join(' ').toStdString();
}

INSTANTIATE_TEST_SUITE_P(Cases, VersionCheckerUnwritable,
                         ::testing::Values(UnwritableCase{"VersionFile", "version.ini"},
                                           UnwritableCase{"HeaderFile", "Head.txt"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct SilentServerCase {
    const char* name;
    std::function<ScriptedResponse()> response;  // none: the connection is never accepted
    const char* label;
    const char* message;  // HOST: the server's host and port
};
void PrintTo(const SilentServerCase& value, std::ostream* out) {
    *out << value.name;
}

class VersionCheckerSilentServer : public VersionCheckerTest,
                                   public ::testing::WithParamInterface<SilentServerCase> {};

// A server that never answers fails the check once the silence allowed has
// passed, one that trickles once the time allowed in all has, with words
// that fit: a connection never made is the failed connection users know,
// one made and left silent is no answer. The last version file stays.
TEST_P(VersionCheckerSilentServer, FailsTheCheckAndKeepsTheVersionFile) {
    const QByteArray good = "[Versions]\r\nORBISK=1.4\r\n";
    keepVersionFile(good);
    test::StalledListener stalled;
    QString host = server.hostAndPort();
    if (GetParam().response) {
        server.respond(GetParam().response());
    } else {
        host = "127.0.0.1:" + QString::number(stalled.port());
        pointAt(host);
    }
    // The default silence bound of 30 seconds is checked before the bounds are cut to 0.3 s of
    // silence and 1.5 s in all, so the test ends quickly; the messages quote these shorter bounds.
    EXPECT_EQ(testAccess(*window->versionFetch).bounds().silence, std::chrono::seconds(30));
    testAccess(*window->versionFetch)
        .setBounds({std::chrono::milliseconds(300), std::chrono::milliseconds(1500), 64 * 1024, 5});

    showAndWait();

    EXPECT_EQ(label(), GetParam().label);
    EXPECT_EQ(errors(), QStringList{QString(GetParam().message).replace("HOST", host)});
    // Where the listener never accepts, no request reaches the scripted server.
    EXPECT_EQ(server.requests.size(), GetParam().response ? 1 : 0);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->checkDone());
    EXPECT_EQ(window->outerHeight(), 108);
    EXPECT_EQ(readFile(versionFile()), good);
    EXPECT_EQ(keptFiles(), QStringList{"version.ini"});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VersionCheckerSilentServer,
    ::testing::Values(SilentServerCase{"AcceptsAndNeverAnswers", ScriptedResponse::silence,
                                       "No answer from the server",
                                       "No answer from HOST for 0.3 seconds."},
                      SilentServerCase{"NeverAccepts", nullptr,
                                       "Not connected to the internet or unsuccesfull",
                                       "No connection to HOST within 0.3 seconds."},
                      SilentServerCase{"Trickles",
                                       [] {
                                           // A byte every 0.1 seconds.
                                           ScriptedResponse response =
                                               ScriptedResponse::ok(paddedVersionFile(1000));
                                           // 1000 bytes at one byte every 100 ms would take 100
                                           // seconds; no gap reaches 0.3 s, but the 1.5 s allowed
                                           // in all runs out.
                                           response.packetSize = 1;
                                           response.packetInterval = 100;
                                           return response;
                                       },
                                       "The server is too slow",
                                       "The version file did not come from HOST within 1.5 "
                                       "seconds: the check was stopped."}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VersionCheckerTest, SecondShowingIsCentredForTheSmallView) {
    server.respond(ScriptedResponse::ok("[Versions]\r\nORBISK=1.6\r\n"));
    // The second answer has no length, so its packets arrive while the window is still in the
    // transfer phase.
    answerWithoutLength();
    showAndWait();
    ASSERT_EQ(window->outerHeight(), window->resultsHeight());
    window->cancelButton->click();

    int centreDuringTransfer = 0;
    afterEachPacket([&](qint64, qint64) {
        // Only the first packet's position is taken, which is where the small view stands during
        // the transfer.
        if (centreDuringTransfer == 0) centreDuringTransfer = window->geometry().center().y();
    });
    showAndWait();

    const int screenCentre = window->screen()->geometry().center().y();
    EXPECT_LE(std::abs(centreDuringTransfer - screenCentre), 27)
        << centreDuringTransfer << " against " << screenCentre;
}

// What the window looks like when it is first painted in a showing.
struct FirstPaint : QObject {
    // Records the window's height, position, label and bar at the first paint only, to show each
    // showing is reset before it is drawn.
    explicit FirstPaint(VersionCheckerWindow& window) : window(window) {
        window.installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen) {
            seen = true;
            height = window.outerHeight();
            place = window.geometry().topLeft();
            label = window.statusLabel->text();
            bar = window.progressBar->value();
        }
        return false;
    }
    VersionCheckerWindow& window;
    bool seen = false;
    int height = 0;
    QPoint place;
    QString label;
    int bar = -1;
};

// Each showing is laid out before it is painted: small, with this showing's
// progress, and in the same place however the last one ended.
TEST_F(VersionCheckerTest, EveryShowingOpensSmallAndCleanInTheSamePlace) {
    server.respond(ScriptedResponse::ok("[Versions]\r\nORBISK=1.6\r\n"));
    QList<QPoint> places;
    for (int showing = 1; showing <= 3; ++showing) {
        SCOPED_TRACE(showing);
        FirstPaint painted(*window);
        showAndWait();
        ASSERT_TRUE(painted.seen);
        EXPECT_EQ(painted.height, 108);
        // The first paint already shows the first progress step at 20, so nothing of the previous
        // showing's results is ever drawn.
        EXPECT_EQ(painted.label, "Reading installed versions...");
        EXPECT_EQ(painted.bar, 20);
        places << painted.place;
        EXPECT_EQ(window->outerHeight(), window->resultsHeight());
        window->cancelButton->click();
        ASSERT_FALSE(window->isVisible());
    }
    // `value()` gives a default point for a missing entry, so a showing that failed early fails
    // the comparison instead of crashing.
    EXPECT_EQ(places.value(1), places.value(0));
    EXPECT_EQ(places.value(2), places.value(0));
}

TEST_F(VersionCheckerTest, ServerTextsAreShownLiterally) {
    const QStringList hostile = {"<i>x", "<u>Nalvor</u>", "<img src=\"/dev/zero\">",
                                 "a<br><br><br>b"};
    QByteArray body = "[Versions]\r\n";
    const char* keys[] = {"ORBISK", "Mirondel", "TALVANO", "Sleevit"};
    // Four keys, each paired with a version made of markup that must appear exactly as written.
    for (int i = 0; i < hostile.size(); ++i) body += keys[i] + ("=" + hostile[i].toUtf8()) + "\r\n";
    server.respond(ScriptedResponse::ok(body));
    // The second showing is answered 404 with markup in its reason phrase, which the status label
    // must show as plain text.
    server.respond(ScriptedResponse::status("HTTP/1.0 404 <i>x<br><br><br>y", {}));
    showAndWait();
    for (int i = 0; i < hostile.size(); ++i) {
        EXPECT_EQ(window->cellText(2, i + 1), hostile[i]);
        // A grid cell is drawn from its plain text: one line however it reads.
        EXPECT_EQ(window->resultsGrid->item(i, 2)->data(Qt::DisplayRole).toString(), hostile[i]);
    }

    window->cancelButton->click();
    showAndWait();
    EXPECT_EQ(label(), "Server answered: 404 <i>x<br><br><br>y");
    EXPECT_EQ(window->statusLabel->textFormat(), Qt::PlainText);
    // A plain-text label stays one line high even where the text holds line-break tags.
    EXPECT_LE(window->statusLabel->sizeHint().height(),
              window->statusLabel->fontMetrics().height() + 4);
}

// What a user sees once the results are in, at whatever scale the tests
// run (ctest runs this suite again at 150% and 200%): every row without
// scrolling, and no text of the window's own cut.
class VersionCheckerLayout : public VersionCheckerTest {
  protected:
    static int textMargin(const QWidget& widget, QStyle::PixelMetric metric) {
        // The style's own margin for the widget, so the fit check allows for the room the style
        // takes around a caption.
        return widget.style()->pixelMetric(metric, nullptr, &widget);
    }
};

TEST_F(VersionCheckerLayout, ResultsShowEveryRowAndCutNoText) {
    // The huge version in the third program's key cannot be read as a number, which turns its
    // status to "Unreadable".
    server.respond(ScriptedResponse::ok(
        "[Versions]\r\nORBISK=1.6\r\nMirondel=2.0\r\nTALVANO=99999999999999999999.1\r\n"
        "Sleevit=1.0\r\nKestrune=1.1\r\nLUMERIC=3.0\r\nVendrix=0.9\r\nQuenta=12.10\r\n"));
    programs.versions[ProgramId::Quenta] = "12.10.0.0";

    showAndWait();
    ASSERT_TRUE(window->checkDone());
    // The run at a scale is drawn at that scale.
    if (const QString scale = qEnvironmentVariable("KESTRUNE_TEST_SCALE_FACTOR");
        !scale.isEmpty()) {
        // Confirms the run really is drawn at the scale named in the environment.
        EXPECT_DOUBLE_EQ(window->devicePixelRatioF(), scale.toDouble());
    }
    EXPECT_EQ(window->cellText(0, 5), "Kestrune Utility");
    EXPECT_EQ(window->cellText(3, 3), "Unreadable");

    QTableWidget* grid = window->resultsGrid;
    EXPECT_FALSE(grid->verticalScrollBar()->isVisible());
    // The last row must lie wholly inside the viewport, not merely start inside it.
    const QRect lastRow = grid->visualRect(grid->model()->index(grid->rowCount() - 1, 0));
    EXPECT_LE(lastRow.bottom(), grid->viewport()->height() - 1);
    // Wholly on the screen, also where the screen is small for the scale.
    const QRect screen = window->screen()->availableGeometry();
    // The whole frame, caption bar included, must fit in the screen's available area.
    EXPECT_TRUE(screen.contains(window->frameGeometry()))
        << window->frameGeometry().bottom() << " below " << screen.bottom();
    const QRect gridInWindow(grid->mapTo(window.get(), QPoint()), grid->size());
    EXPECT_TRUE(window->rect().contains(gridInWindow))
        << gridInWindow.bottom() << " below " << window->rect().bottom();

    const QAbstractItemView& view = *grid;
    // No letter is cut below its line, in the header or in a row.
    EXPECT_LE(grid->horizontalHeader()->sizeHint().height(), grid->horizontalHeader()->height());
    for (int row = 0; row < grid->rowCount(); ++row)
        EXPECT_LE(view.sizeHintForRow(row), grid->rowHeight(row)) << "row " << row;
    for (int column = 0; column < grid->columnCount(); ++column) {
        SCOPED_TRACE(column);
        EXPECT_LE(grid->horizontalHeader()->sectionSizeHint(column), grid->columnWidth(column));
        // The versions of this file fit as well; only the huge one may be elided.
        if (column != 2) {
            EXPECT_LE(view.sizeHintForColumn(column), grid->columnWidth(column));
        }
    }
    // Only the cell with the huge version carries its full text as a tooltip; cells that fit have
    // none.
    EXPECT_EQ(grid->item(2, 2)->toolTip(), "99999999999999999999.1");
    EXPECT_EQ(grid->item(0, 2)->toolTip(), "");

    const auto fits = [](const QWidget& widget, const QString& text, int margin) {
        // A text fits when its width plus the margin on both sides is no wider than the widget.
        return widget.fontMetrics().horizontalAdvance(text) + 2 * margin <= widget.width();
    };
    EXPECT_TRUE(fits(*window->statusLabel, label(), 0)) << label().toStdString();
    // Every failure label the window can show must fit the label's width, not only the one shown
    // now.
    for (const char* failure : failureLabels::kAll)
        EXPECT_TRUE(fits(*window->statusLabel, failure, 0)) << failure;
    EXPECT_TRUE(fits(*window->statusLabel, "Server answered: 503 Service Unavailable", 0));
    for (const QString& caption : {QString("Cancel"), QString("Close")})
        EXPECT_TRUE(fits(*window->cancelButton, caption,
                         textMargin(*window->cancelButton, QStyle::PM_ButtonMargin)))
            << caption.toStdString();
    // 16 pixels are allowed besides the title text within the group box's width.
    EXPECT_LE(window->resultsBox->fontMetrics().horizontalAdvance(window->resultsBox->title()) + 16,
              window->resultsBox->width());
}

}  // namespace
