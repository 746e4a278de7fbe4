/*
 * Drives the update window TfrmVersionChecker against a local scripted HTTP server. The fixture
 * points the update host at that server through KESTRUNE_UPDATE_HOST and runs in a temporary
 * current folder. It builds the window over FakePrograms, an inventory the tests edit. Each test
 * scripts a response, shows the window and waits for activationFinished. It then reads the grid
 * cells, the label, the window height, the error boxes the test services recorded and the files
 * kept on disk. Parameterised suites cover version comparison, packet timing, cancelling, server
 * answers, size limits, failed downloads and silent servers.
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
#include <QTableWidget>
#include <QTimer>
#include <map>
#include <optional>

#include "core/ProgramStateView.h"
#include "platform/qt/HttpClient.h"
#include "support/DialogFrame.h"
#include "support/TempTree.h"
#include "support/TestHttpServer.h"
#include "update/StalledListener.h"
#include "update/VersionFileFetch.h"
#include "update/uVersionChecker.h"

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
    // The phase is derived from the location on each call. NotFound applies only when the program
    // has a non-empty not-found text and the location equals it exactly, so the same text in other
    // case counts as a location. Searching applies to an empty location, except for Kestrune.
    // Anything else is Found.
    const ProgramState& programState(ProgramId id) const override {
        // at() throws for an id missing from the maps; the constructor fills both maps for every
        // catalogue program.
        const QString& location = locations.at(id);
        const char* notFoundText = SuiteCatalogue::program(id).notFoundText;
        const bool notFound = *notFoundText && location == notFoundText;
        const bool searching = id != ProgramId::Kestrune && location.isEmpty();
        state = {notFound    ? ProgramState::Phase::NotFound
                 : searching ? ProgramState::Phase::Searching
                             : ProgramState::Phase::Found,
                 location.toStdString(), versions.at(id).toStdString()};
        return state;
    }

    std::map<ProgramId, QString> locations;
    std::map<ProgramId, QString> versions;

  private:
    // Kept in a mutable member because programState returns a reference; each call overwrites what
    // the last call returned.
    mutable ProgramState state;
};

// A version file padded with a comment to the given size.
QByteArray paddedVersionFile(qsizetype size) {
    // The start is 23 bytes, so for example size 1000 appends 977 'x' and the body is exactly 1000
    // bytes, still carrying ORBISK=9.
    QByteArray body = "[Versions]\r\nORBISK=9\r\n;";
    body.append(size - body.size(), 'x');
    return body;
}

class VersionCheckerTest : public ::testing::Test {
  protected:
    // The current folder moves into the temporary tree, and the host points at the scripted server
    // before the window is built.
    VersionCheckerTest() : previousFolder_(QDir::currentPath()) {
        QDir::setCurrent(services.tree().mkdir("cwd"));
        pointAt(server.hostAndPort());
        window = std::make_unique<TfrmVersionChecker>(services.services(), programs);
    }
    ~VersionCheckerTest() override {
        // The window is destroyed first, while the environment and the folder it ran with are
        // still in place.
        window.reset();
        qunsetenv("KESTRUNE_UPDATE_HOST");
        QDir::setCurrent(previousFolder_);
    }

    static void pointAt(const QString& host) { qputenv("KESTRUNE_UPDATE_HOST", host.toUtf8()); }

    // Shows the window and waits until its check has ended.
    void showAndWait() {
        QEventLoop loop;
        QObject::connect(window.get(), &TfrmVersionChecker::activationFinished, &loop,
                         &QEventLoop::quit);
        // The ten-second guard keeps a check that never ends from hanging the suite: it records a
        // failure, aborts the transfer and leaves the loop.
        QTimer guard;
        guard.setSingleShot(true);
        QObject::connect(&guard, &QTimer::timeout, [&] {
            ADD_FAILURE() << "the check did not end";
            window->NMHTTP1->abort();
            loop.quit();
        });
        guard.start(10000);
        window->show();
        loop.exec();
    }

    // Shows the window modally, as the main window does.
    int execWithGuard() {
        QTimer guard;
        guard.setSingleShot(true);
        // done(-1) closes the dialog with a code that is neither Accepted nor Rejected, so a
        // window that did not close also fails the result check.
        QObject::connect(&guard, &QTimer::timeout, [&] {
            ADD_FAILURE() << "the window did not close";
            window->NMHTTP1->abort();
            window->done(-1);
        });
        guard.start(10000);
        return window->exec();
    }

    // Runs `action` after each packet the window has handled.
    void afterEachPacket(std::function<void(qint64, qint64)> action) {
        // Keeps the handler already installed and calls it first, so action sees the window after
        // it has handled the packet. Call this before the transfer starts.
        auto handler = window->NMHTTP1->onPacketReceived;
        window->NMHTTP1->onPacketReceived = [handler, action](qint64 received, qint64 announced) {
            handler(received, announced);
            action(received, announced);
        };
    }
    // Runs `action` before the window handles each packet.
    void beforeEachPacket(std::function<void()> action) {
        // The opposite order: action sees the window as it was before this packet was handled.
        auto handler = window->NMHTTP1->onPacketReceived;
        window->NMHTTP1->onPacketReceived = [handler, action](qint64 received, qint64 announced) {
            action();
            handler(received, announced);
        };
    }

    QStringList row(int number) const {
        QStringList cells;
        // Cells takes the column before the row. Row 0 is the fixed header, so row(1) is the first
        // program and row(8) the last.
        for (int column = 0; column < 4; ++column) cells << window->Cells(column, number);
        return cells;
    }
    // Texts of the error boxes the test dialogs recorded since the fixture was built.
    QStringList errors() { return services.dialogs().texts("error"); }
    // Where this platform keeps the two files (an empty folder is the
    // current one).
    QString savedFile(const std::string& folder, const char* name) {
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
        // The folder is created first, because the version file's folder may not exist yet in a
        // fresh tree.
        QDir().mkpath(QFileInfo(versionFile()).path());
        QFile file(versionFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
    }
    QString label() const { return window->Label1->text(); }

    test::TestServices services;
    // Responses queued with respond are served to successive requests; requests keeps what each
    // request sent.
    test::TestHttpServer server;
    FakePrograms programs;
    std::unique_ptr<TfrmVersionChecker> window;

  private:
    QString previousFolder_;
};

// The window as built, before any showing. The label, bar and button form the small view. The
// results group starts at y 80, at the bottom edge of the 81-pixel client area, and is only seen
// once the window grows.
TEST_F(VersionCheckerTest, LaysOutTheSmallViewWithTheResultsBelow) {
    EXPECT_EQ(window->windowTitle(), "Kestrune");
    // No caption-bar buttons, not even a close box.
    test::expectFixedDialogFrame(*window, false);
    EXPECT_EQ(window->size(), QSize(328, 81));
    EXPECT_EQ(window->Label1->geometry(), QRect(8, 8, 313, 13));
    EXPECT_EQ(window->Label1->alignment(), Qt::AlignCenter);
    EXPECT_EQ(label(), "Progress");
    EXPECT_EQ(window->ProgressBar1->geometry(), QRect(8, 28, 313, 16));
    EXPECT_EQ(window->ProgressBar1->maximum(), 100);
    EXPECT_EQ(window->Button1->geometry(), QRect(129, 53, 75, 25));
    EXPECT_EQ(window->Button1->text(), "Cancel");
    EXPECT_EQ(window->GroupBox1->geometry(), QRect(8, 80, 313, 156));
    EXPECT_EQ(window->GroupBox1->title(), "Results: ");
    QTableWidget* grid = window->StringGrid1;
    EXPECT_EQ(grid->geometry(), QRect(7, 16, 298, 132));
    EXPECT_EQ(grid->columnCount(), 4);
    EXPECT_EQ(grid->rowCount() + 1, 9);  // the header is the fixed first row
    const int widths[] = {69, 64, 68, 77};
    for (int column = 0; column < 4; ++column) EXPECT_EQ(grid->columnWidth(column), widths[column]);
    EXPECT_EQ(grid->rowHeight(0), 17);
    EXPECT_EQ(grid->horizontalHeader()->height(), 17);
    EXPECT_EQ(grid->selectionBehavior(), QAbstractItemView::SelectRows);
    EXPECT_EQ(grid->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

TEST_F(VersionCheckerTest, FillsEveryRowAndShowsTheResults) {
    // The ORBISK=9 under [Other] must be ignored. Key case differs from line to line, and the
    // spaces around "Vendrix = 0.9 " must be trimmed.
    const QByteArray body =
        "[Other]\r\nORBISK=9\r\n[Versions]\r\nORBISK=1.6\r\nMirondel=2.0\r\nTALVANO=1.3\r\n"
        "Sleevit=1.0\r\nKestrune=1.1\r\nLUMERIC=3.0\r\nVendrix = 0.9 \r\n";
    server.respond(ScriptedResponse::ok(body));
    programs.versions[ProgramId::Mirondel] = "2.0.1.0";
    programs.versions[ProgramId::Talvano] = "1.2.0.0";
    programs.versions[ProgramId::Sleevit] = "1.0.0.0";
    programs.locations[ProgramId::Kestrune] = "";  // never missing
    programs.versions[ProgramId::Kestrune] = "1.0.0.1";
    programs.locations[ProgramId::Lumeric] = "LUMERIC.EXE not found!";
    programs.versions[ProgramId::Vendrix] = "1.0.0.0";
    programs.locations[ProgramId::Quenta] = "";  // still being searched

    showAndWait();

    EXPECT_EQ(row(0), QStringList({"Program", "Your version", "Avail. version", "Status"}));
    EXPECT_EQ(row(1), QStringList({"ORBISK", "1.5", "1.6", "Upgrade"}));
    EXPECT_EQ(row(2), QStringList({"Mirondel", "2.0", "2.0", "OK"}));
    EXPECT_EQ(row(3), QStringList({"Talvano", "1.2", "1.3", "Upgrade"}));
    EXPECT_EQ(row(4), QStringList({"Sleevit", "1.0", "1.0", "OK"}));
    EXPECT_EQ(row(5), QStringList({"Kestrune Utility", "1.0", "1.1", "Upgrade"}));
    // Lumeric's location is its not-found text, so no installed version is shown and nothing is
    // offered to upgrade.
    EXPECT_EQ(row(6), QStringList({"Lumeric", "", "3.0", "OK"}));
    // An offer older than the installed version, 0.9 against 1.0, reads OK.
    EXPECT_EQ(row(7), QStringList({"Vendrix", "1.0", "0.9", "OK"}));
    // Quenta has no key in the file, hence n/a. While it is still searched, its installed version
    // stays blank.
    EXPECT_EQ(row(8), QStringList({"Quenta", "", "n/a", "OK"}));

    EXPECT_EQ(window->outerHeight(), 268);
    EXPECT_EQ(window->Button1->text(), "Close");
    EXPECT_EQ(label(), "Retrieval succesfull...");
    EXPECT_EQ(window->ProgressBar1->value(), 100);
    EXPECT_TRUE(window->checkDone());
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(errors().isEmpty()) << errors().join("\n").toStdString();

    ASSERT_EQ(server.requests.size(), 1);
    // A single HTTP/1.0 request for the fixed path, sent to the host given by
    // KESTRUNE_UPDATE_HOST.
    EXPECT_TRUE(server.requests[0].startsWith(
        "GET /homepages/o/r/b/orbisk/version.ini HTTP/1.0\r\nHost: 127.0.0.1:"));
    EXPECT_EQ(window->versionFilePath(), versionFile());
    EXPECT_EQ(readFile(versionFile()), body);
    // The response header is kept in a file of its own, beginning with the status line.
    EXPECT_TRUE(readFile(headerFile()).startsWith("HTTP/1.0 200 OK\r\n"));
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
    // The transfer's working file does not outlive a finished check.
    EXPECT_FALSE(QFile::exists(window->downloadPath()));
}

// One case of the ORBISK comparison: the version file served, ORBISK's location and installed
// version, and the row expected.
struct CompareCase {
    const char* name;
    QByteArray versionFile;
    QString orbiskLocation;
    QString orbiskVersion;
    QStringList expectedRow;
};
// Lets gtest print a case by its name rather than by its bytes.
void PrintTo(const CompareCase& value, std::ostream* out) {
    *out << value.name;
}

class VersionCheckerCompare : public VersionCheckerTest,
                              public ::testing::WithParamInterface<CompareCase> {};

TEST_P(VersionCheckerCompare, ShowsTheOrbiskRow) {
    server.respond(ScriptedResponse::ok(GetParam().versionFile));
    programs.locations[ProgramId::Orbisk] = GetParam().orbiskLocation;
    programs.versions[ProgramId::Orbisk] = GetParam().orbiskVersion;

    showAndWait();

    EXPECT_EQ(row(1), GetParam().expectedRow);
    EXPECT_EQ(window->outerHeight(), 268);
}

// Builds a case with ORBISK found in /suite/; the offered value appears unchanged in the third
// cell.
CompareCase orbisk(const char* name, const QByteArray& value, const QString& installed,
                   const QString& shown, const QString& status) {
    return {name, "[Versions]\r\nORBISK=" + value + "\r\n", "/suite/", installed,
            QStringList{"ORBISK", shown, QString::fromLatin1(value), status}};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VersionCheckerCompare,
    ::testing::Values(orbisk("Newer", "1.6", "1.5.0.13", "1.5", "Upgrade"),
                      orbisk("Same", "1.5", "1.5.0.13", "1.5", "OK"),
                      orbisk("Older", "1.4", "1.5.0.13", "1.5", "OK"),
                      orbisk("Comma", "1,6", "1.5.0.13", "1.5", "OK"),
                      orbisk("SecondPoint", "1.6.1", "1.5.0.13", "1.5", "OK"),
                      // Major and minor are whole numbers, as the folder verbs' gate reads them.
                      orbisk("TwoDigitMinorInstalled", "1.2", "1.12.0.3", "1.12", "OK"),
                      orbisk("TwoDigitMinorOffered", "1.10", "1.9.0.0", "1.9", "Upgrade"),
                      orbisk("TwoDigitMinorsCompared", "1.12", "1.10.2.0", "1.10", "Upgrade"),
                      orbisk("NewerMajor", "2", "1.15.0.0", "1.15", "Upgrade"),
                      orbisk("LeadingZeroInTheMinor", "1.05", "1.5.0.13", "1.5", "OK"),
                      orbisk("TextAfterTheMinorDigits", "1.3", "1.2 nl.0", "1.2", "Upgrade"),
                      orbisk("MinorWithoutDigits", "1.6", "1.beta", "1.", "Upgrade"),
                      orbisk("NotANumberOffered", "1.x", "1.5.0.13", "1.5", "OK"),
                      orbisk("SignedOffered", "+2.0", "1.5.0.13", "1.5", "OK"),
                      orbisk("HugeOffered", "99999999999999999999.1", "1.5.0.13", "1.5", "OK"),
                      orbisk("NoVersionRecord", "1.6", "", "", "OK"),
                      orbisk("UndottedVersion", "1.6", "15", "", "OK"),
                      CompareCase{"ProgramMissing",
                                  "[Versions]\r\nORBISK=1.6\r\n",
                                  "ORBISK.EXE not found!",
                                  "1.5.0.13",
                                  {"ORBISK", "", "1.6", "OK"}},
                      CompareCase{"MissingTextInOtherCaseIsALocation",
                                  "[Versions]\r\nORBISK=1.6\r\n",
                                  "orbisk.exe not found!",
                                  "1.5.0.13",
                                  {"ORBISK", "1.5", "1.6", "Upgrade"}},
                      CompareCase{"KeyInOtherCase",
                                  "[versions]\norbisk = 1.6 \n",
                                  "/suite/",
                                  "1.5.0.13",
                                  {"ORBISK", "1.5", "1.6", "Upgrade"}},
                      CompareCase{"KeyMissing",
                                  "[Versions]\r\nQuenta=2.0\r\n",
                                  "/suite/",
                                  "1.5.0.13",
                                  {"ORBISK", "1.5", "n/a", "OK"}},
                      CompareCase{"SectionMissing",
                                  "[Other]\r\nORBISK=9\r\n",
                                  "/suite/",
                                  "1.5.0.13",
                                  {"ORBISK", "1.5", "n/a", "OK"}}),
    [](const auto& info) { return std::string(info.param.name); });

// announceLength sends a Content-Length. checkedDuringTransfer is whether the check ran while
// still connected. finalLabel is the label left at the end.
struct PacketCase {
    const char* name;
    bool announceLength;
    bool checkedDuringTransfer;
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
    // The 300 trailing bytes and 16-byte packets make the body arrive in many packets.
    const QByteArray body = "[Versions]\r\nORBISK=1.6\r\nQuenta=2.0\r\n" + QByteArray(300, ';');
    ScriptedResponse response = ScriptedResponse::ok(body, GetParam().announceLength);
    response.packetSize = 16;
    // With a length announced, the server keeps the connection open, so only the packet that
    // completes the length can run the check. Without one, the check waits for the success report.
    response.holdOpen = GetParam().announceLength;
    server.respond(response);
    int packets = 0;
    afterEachPacket([&](qint64, qint64) { ++packets; });
    int checks = 0;
    bool checkedWhileConnected = false;
    // The bar reaching 100 marks one run of the check; counting those catches a second run.
    QObject::connect(window->ProgressBar1, &QProgressBar::valueChanged, [&](int value) {
        if (value != 100) return;
        ++checks;
        checkedWhileConnected = window->NMHTTP1->connected();
    });

    showAndWait();

    EXPECT_GT(packets, 1);
    EXPECT_EQ(checks, 1);
    EXPECT_EQ(checkedWhileConnected, GetParam().checkedDuringTransfer);
    EXPECT_EQ(label(), GetParam().finalLabel);
    EXPECT_EQ(row(1), QStringList({"ORBISK", "1.5", "1.6", "Upgrade"}));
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
    showAndWait();
    window->Button1->click();
    ASSERT_FALSE(window->isVisible());
    EXPECT_EQ(window->result(), QDialog::Rejected);

    // Installed is now 1.6, so the second showing's row must come from fresh data.
    programs.versions[ProgramId::Orbisk] = "1.6.0.0";
    int heightDuringTransfer = 0;
    QString captionDuringTransfer;
    // Records only the first packet of the second showing. At that point the window is at the
    // small height of 108 and the button already reads Close.
    beforeEachPacket([&] {
        if (heightDuringTransfer != 0) return;
        heightDuringTransfer = window->outerHeight();
        captionDuringTransfer = window->Button1->text();
    });
    showAndWait();

    EXPECT_EQ(heightDuringTransfer, 108);
    EXPECT_EQ(captionDuringTransfer, "Close");
    EXPECT_EQ(row(1), QStringList({"ORBISK", "1.6", "1.6", "OK"}));
    EXPECT_EQ(window->outerHeight(), 268);
    // Each showing sends a request of its own.
    EXPECT_EQ(server.requests.size(), 2);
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
    // A 1000-byte file in 100-byte packets, of which only one is sent, so the transfer is still
    // open when the cancel runs.
    ScriptedResponse response = ScriptedResponse::ok(paddedVersionFile(1000));
    response.packetSize = 100;
    response.packetsToSend = 1;  // then the server stalls
    server.respond(response);
    afterEachPacket([&](qint64, qint64) {
        // Queued, so the cancel runs from the event loop after the packet handler has returned,
        // not inside it.
        QMetaObject::invokeMethod(
            window.get(), [&] { GetParam().cancel(*window, *window->Button1); },
            Qt::QueuedConnection);
    });

    EXPECT_EQ(execWithGuard(), QDialog::Rejected);

    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->NMHTTP1->connected());
    // The user asked for it: no error box follows.
    EXPECT_TRUE(errors().isEmpty()) << errors().join("\n").toStdString();
    // The label stays at what the transfer had shown; cancelling does not move it on.
    EXPECT_EQ(label(), "Retrieving version info...");
    EXPECT_FALSE(window->checkDone());
    // Nothing is written from the part that was received.
    EXPECT_FALSE(QFile::exists(versionFile()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VersionCheckerCancel,
    ::testing::Values(CancelCase{"Button", [](QDialog&, QPushButton& button) { button.click(); }},
                      CancelCase{"EscapeKey",
                                 [](QDialog& dialog, QPushButton&) {
                                     // QDialog rejects on Escape, so this reaches the same
                                     // Rejected result as the button.
                                     QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape,
                                                      Qt::NoModifier);
                                     QApplication::sendEvent(&dialog, &escape);
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(VersionCheckerTest, RefusedConnectionLeavesTheSmallViewAndReportsTheError) {
    // A port with no listener, so the connection is refused.
    pointAt("127.0.0.1:" + QString::number(test::TestHttpServer::closedPort()));

    showAndWait();

    EXPECT_EQ(label(), "Not connected to the internet or unsuccesfull");
    ASSERT_EQ(errors().size(), 1);
    EXPECT_TRUE(errors()[0].startsWith("Unable to connect to 127.0.0.1:"))
        << errors()[0].toStdString();
    EXPECT_TRUE(window->isVisible());
    // The results stay hidden: the window keeps the small height and the Cancel caption.
    EXPECT_EQ(window->outerHeight(), 108);
    EXPECT_EQ(window->Button1->text(), "Cancel");
}

TEST_F(VersionCheckerTest, InvalidHostIsTriedOnceMoreThenReported) {
    pointAt("update.invalid");
    int lookups = 0;
    // setResolver replaces the name lookup. Returning no addresses makes each try fail, and the
    // counter sees both tries.
    window->NMHTTP1->setResolver([&](const QString& host) {
        EXPECT_EQ(host, "update.invalid");
        ++lookups;
        return QList<QHostAddress>{};
    });

    showAndWait();

    EXPECT_EQ(lookups, 2);
    EXPECT_EQ(label(), "Invalid host...");
    EXPECT_EQ(errors(), QStringList{"Unable to resolve the host update.invalid"});
    EXPECT_EQ(window->outerHeight(), 108);
}

TEST_F(VersionCheckerTest, RedirectionIsNotFollowed) {
    // A 302 ends the attempt with the Redirecting label: no second request goes to the Location,
    // and nothing is kept.
    server.respond(ScriptedResponse::status("HTTP/1.0 302 Found", "[Versions]\r\nORBISK=9\r\n",
                                            "Location: /elsewhere/version.ini"));

    showAndWait();

    EXPECT_EQ(label(), "Redirecting...");
    EXPECT_EQ(server.requests.size(), 1);
    EXPECT_TRUE(errors().isEmpty());
    EXPECT_FALSE(window->checkDone());
    EXPECT_EQ(window->outerHeight(), 108);
    EXPECT_FALSE(QFile::exists(versionFile()));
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
    // The body reads like a version file and its length is announced, so only the status line can
    // keep it from being taken.
    const QByteArray body = "[Versions]\r\nORBISK=9\r\n";
    ScriptedResponse response = ScriptedResponse::status(
        GetParam().statusLine, body, "Content-Length: " + QByteArray::number(body.size()));
    response.packetSize = 8;
    server.respond(response);

    showAndWait();

    EXPECT_EQ(label(), GetParam().label);
    EXPECT_FALSE(window->checkDone());
    EXPECT_EQ(window->outerHeight(), 108);
    EXPECT_EQ(window->Button1->text(), "Cancel");
    // Row 1 keeps the installed version, which was filled before the transfer; the offer and
    // status cells stay empty.
    EXPECT_EQ(row(1), QStringList({"ORBISK", "1.5", "", ""}));
    EXPECT_TRUE(errors().isEmpty());
}

// A status line without a reason phrase shows just the code.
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
    // Announced sends twice the limit with its length, so the size is known from the header.
    // Streamed sends one byte over with no length, so the size is found while counting.
    const qint64 limit = kVersionFileLimit;
    ScriptedResponse response =
        ScriptedResponse::ok(paddedVersionFile(GetParam().announceLength ? 2 * limit : limit + 1),
                             GetParam().announceLength);
    response.packetSize = 64 * 1024;
    server.respond(response);

    showAndWait();

    ASSERT_EQ(errors().size(), 1);
    EXPECT_TRUE(errors()[0].endsWith("is larger than 1 MiB; the transfer was stopped"))
        << errors()[0].toStdString();
    EXPECT_FALSE(window->checkDone());
    EXPECT_EQ(window->outerHeight(), 108);
    // Cell (2, 1) is ORBISK's offered version, which stays empty.
    EXPECT_EQ(window->Cells(2, 1), "");
    EXPECT_FALSE(QFile::exists(versionFile()));
}

INSTANTIATE_TEST_SUITE_P(Cases, VersionCheckerOversize,
                         ::testing::Values(OversizeCase{"Announced", true},
                                           OversizeCase{"Streamed", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VersionCheckerTest, TakesAVersionFileOfExactlyTheLimit) {
    // A file of exactly the limit is taken; the ORBISK=9 at its start is above the installed 1.5,
    // hence Upgrade.
    ScriptedResponse response = ScriptedResponse::ok(paddedVersionFile(kVersionFileLimit));
    response.packetSize = 64 * 1024;
    server.respond(response);

    showAndWait();

    EXPECT_TRUE(errors().isEmpty());
    EXPECT_EQ(row(1), QStringList({"ORBISK", "1.5", "9", "Upgrade"}));
}

TEST(UpdateHost, EnvironmentOverridesTheBuiltInHost) {
    qunsetenv("KESTRUNE_UPDATE_HOST");
    // Without the variable, updateHost falls back to the compile-time KESTRUNE_UPDATE_HOST.
    // versionFileUrl puts the host, port included, in front of the fixed path.
    EXPECT_EQ(updateHost(), KESTRUNE_UPDATE_HOST);
    qputenv("KESTRUNE_UPDATE_HOST", "127.0.0.1:8080");
    EXPECT_EQ(versionFileUrl(), "http://127.0.0.1:8080/homepages/o/r/b/orbisk/version.ini");
    qunsetenv("KESTRUNE_UPDATE_HOST");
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
    // A version file from an earlier check, which the cancelled check must leave as it is.
    keepVersionFile(good);
    // A listener that never accepts, so a connection to it stays pending.
    test::StalledListener stalled;
    bool connectedAtCancel = true;
    // Records whether a connection existed at the moment of cancelling, then presses the button.
    const auto cancel = [&] {
        connectedAtCancel = window->NMHTTP1->connected();
        window->Button1->click();
    };
    const std::string which = GetParam().name;
    if (which == "DuringHostLookup") {
        pointAt("update.example");
        // Cancels from inside the lookup and still returns an address, which must not lead to a
        // connection.
        window->NMHTTP1->setResolver([&](const QString&) {
            cancel();
            return QList<QHostAddress>{QHostAddress::LocalHost};
        });
    } else {
        pointAt("127.0.0.1:" + QString::number(stalled.port()));
    }
    QTimer poll;
    if (which == "WhileConnecting") {
        // Polls every 5 ms until the label shows the host was resolved, then cancels while the
        // connection to the stalled listener is pending.
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (window->isVisible() && label() == GetParam().labelAtCancel) {
                poll.stop();
                cancel();
            }
        });
        poll.start(5);
    }

    EXPECT_EQ(execWithGuard(), QDialog::Rejected);

    EXPECT_FALSE(connectedAtCancel);
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(label(), GetParam().labelAtCancel);
    EXPECT_TRUE(errors().isEmpty()) << errors().join("\n").toStdString();
    // Neither case sends a request to the scripted server.
    EXPECT_TRUE(server.requests.isEmpty());
    EXPECT_EQ(readFile(versionFile()), good);
    EXPECT_FALSE(QFile::exists(window->downloadPath()));

    // The next showing runs a check of its own.
    window->NMHTTP1->setResolver({});
    pointAt(server.hostAndPort());
    server.respond(ScriptedResponse::ok("[Versions]\r\nORBISK=1.6\r\n"));
    showAndWait();
    // Installed 1.5 against the fresh 1.6: the row comes from this check, not from the kept 1.4
    // file.
    EXPECT_EQ(row(1), QStringList({"ORBISK", "1.5", "1.6", "Upgrade"}));
    EXPECT_TRUE(errors().isEmpty()) << errors().join("\n").toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VersionCheckerEarlyCancel,
    ::testing::Values(EarlyCancelCase{"DuringHostLookup", "Reading installed versions..."},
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

// Only a whole success answer replaces the version file of the last check.
TEST_P(VersionCheckerFailedDownload, KeepsThePreviousVersionFile) {
    const QByteArray good = "[Versions]\r\nORBISK=1.4\r\n";
    keepVersionFile(good);
    // With no response scripted, the host points at a closed port, so the connection is refused.
    if (GetParam().response)
        server.respond(*GetParam().response);
    else
        pointAt("127.0.0.1:" + QString::number(test::TestHttpServer::closedPort()));

    showAndWait();

    EXPECT_FALSE(window->checkDone());
    EXPECT_EQ(readFile(versionFile()), good);
    EXPECT_FALSE(QFile::exists(window->downloadPath()));
}

// One byte over the limit with no length announced, so the size is only found while receiving.
ScriptedResponse tooLarge() {
    ScriptedResponse response =
        ScriptedResponse::ok(paddedVersionFile(kVersionFileLimit + 1), false);
    response.packetSize = 64 * 1024;
    return response;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, VersionCheckerFailedDownload,
    ::testing::Values(
        FailedDownloadCase{"NotFound", ScriptedResponse::status("HTTP/1.0 404 Not Found",
                                                                "[Versions]\r\nORBISK=9\r\n")},
        FailedDownloadCase{"Redirected", ScriptedResponse::status("HTTP/1.0 302 Found", "x",
                                                                  "Location: /elsewhere")},
        FailedDownloadCase{"TooLarge", tooLarge()}, FailedDownloadCase{"Refused", std::nullopt}),
    [](const auto& info) { return std::string(info.param.name); });

struct SilentServerCase {
    const char* name;
    bool accepts;  // false: the connection is never accepted
};
void PrintTo(const SilentServerCase& value, std::ostream* out) {
    *out << value.name;
}

class VersionCheckerSilentServer : public VersionCheckerTest,
                                   public ::testing::WithParamInterface<SilentServerCase> {};

// A server that never answers fails the check as a refused connection does,
// once the silence allowed has passed; the last version file stays.
TEST_P(VersionCheckerSilentServer, FailsTheCheckAndKeepsTheVersionFile) {
    const QByteArray good = "[Versions]\r\nORBISK=1.4\r\n";
    keepVersionFile(good);
    test::StalledListener stalled;
    QString host = server.hostAndPort();
    if (GetParam().accepts) {
        // The server accepts the connection and reads the request but never sends a byte.
        server.respond(ScriptedResponse::silence());
    } else {
        host = "127.0.0.1:" + QString::number(stalled.port());
        pointAt(host);
    }
    // The client allows 30000 ms of silence by default. 300 ms keeps the test short, and the error
    // gives that time as 0.3 seconds.
    EXPECT_EQ(window->NMHTTP1->silenceTimeout(), 30000);
    window->NMHTTP1->setSilenceTimeout(300);

    showAndWait();

    EXPECT_EQ(label(), "Not connected to the internet or unsuccesfull");
    EXPECT_EQ(errors(), QStringList{"No answer from " + host + " for 0.3 seconds"});
    // Only the accepting server receives a request.
    EXPECT_EQ(server.requests.size(), GetParam().accepts ? 1 : 0);
    EXPECT_TRUE(window->isVisible());
    EXPECT_FALSE(window->checkDone());
    EXPECT_EQ(window->outerHeight(), 108);
    EXPECT_EQ(readFile(versionFile()), good);
    EXPECT_FALSE(QFile::exists(window->downloadPath()));
}

INSTANTIATE_TEST_SUITE_P(Cases, VersionCheckerSilentServer,
                         ::testing::Values(SilentServerCase{"AcceptsAndNeverAnswers", true},
                                           SilentServerCase{"NeverAccepts", false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(VersionCheckerTest, SecondShowingIsCentredForTheSmallView) {
    server.respond(ScriptedResponse::ok("[Versions]\r\nORBISK=1.6\r\n"));
    showAndWait();
    ASSERT_EQ(window->outerHeight(), 268);
    window->Button1->click();

    int centreDuringTransfer = 0;
    // The centre is taken on the first packet of the second showing, while the window is still
    // small after the large first result.
    beforeEachPacket([&] {
        if (centreDuringTransfer == 0) centreDuringTransfer = window->geometry().center().y();
    });
    showAndWait();

    const int screenCentre = window->screen()->geometry().center().y();
    EXPECT_LE(std::abs(centreDuringTransfer - screenCentre), 27)
        << centreDuringTransfer << " against " << screenCentre;
}

// What the window looks like when it is first painted in a showing.
struct FirstPaint : QObject {
    // Filters the window's events from construction on; only the first Paint is recorded.
    explicit FirstPaint(TfrmVersionChecker& window) : window(window) {
        window.installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !seen) {
            seen = true;
            height = window.outerHeight();
            place = window.geometry().topLeft();
            label = window.Label1->text();
            bar = window.ProgressBar1->value();
        }
        // Returning false lets the window paint as usual.
        return false;
    }
    TfrmVersionChecker& window;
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
        // A new filter for each showing, destroyed at the end of the iteration, so each one
        // records only its own first paint.
        FirstPaint painted(*window);
        showAndWait();
        ASSERT_TRUE(painted.seen);
        EXPECT_EQ(painted.height, 108);
        EXPECT_EQ(painted.label, "Reading installed versions...");
        // The first paint already shows this showing's first step, 20 on the bar, not the 100 the
        // last showing ended with.
        EXPECT_EQ(painted.bar, 20);
        places << painted.place;
        EXPECT_EQ(window->outerHeight(), 268);
        window->Button1->click();
        ASSERT_FALSE(window->isVisible());
    }
    // Showings two and three open where the first did, even though each showing before them ended
    // at the large height.
    EXPECT_EQ(places.value(1), places.value(0));
    EXPECT_EQ(places.value(2), places.value(0));
}

TEST_F(VersionCheckerTest, ServerTextsAreShownLiterally) {
    const QStringList hostile = {"<i>x", "<u>Nalvor</u>", "<img src=\"/dev/zero\">",
                                 "a<br><br><br>b"};
    QByteArray body = "[Versions]\r\n";
    const char* keys[] = {"ORBISK", "Mirondel", "TALVANO", "Sleevit"};
    // Each text becomes the offered version of one program, in rows 1 to 4.
    for (int i = 0; i < hostile.size(); ++i) body += keys[i] + ("=" + hostile[i].toUtf8()) + "\r\n";
    server.respond(ScriptedResponse::ok(body));
    // A second response for the second showing: a 404 whose reason phrase holds markup.
    server.respond(ScriptedResponse::status("HTTP/1.0 404 <i>x<br><br><br>y", {}));
    showAndWait();
    for (int i = 0; i < hostile.size(); ++i) {
        EXPECT_EQ(window->Cells(2, i + 1), hostile[i]);
        // A grid cell is drawn from its plain text: one line however it reads.
        EXPECT_EQ(window->StringGrid1->item(i, 2)->data(Qt::DisplayRole).toString(), hostile[i]);
    }

    window->Button1->click();
    showAndWait();
    EXPECT_EQ(label(), "Server answered: 404 <i>x<br><br><br>y");
    EXPECT_EQ(window->Label1->textFormat(), Qt::PlainText);
    // A plain label stays about one line high; rendered breaks would make it several lines taller.
    EXPECT_LE(window->Label1->sizeHint().height(), window->Label1->fontMetrics().height() + 4);
}

// Keeps the text up to the first dot plus the digits right after it, and gives an empty string
// when there is no dot.
TEST(CutInstalledVersion, KeepsTheMajorAndTheWholeMinorNumber) {
    EXPECT_EQ(cutInstalledVersion("1.5.0.13"), "1.5");
    EXPECT_EQ(cutInstalledVersion("1.12.0.3"), "1.12");
    EXPECT_EQ(cutInstalledVersion("10.0"), "10.0");
    EXPECT_EQ(cutInstalledVersion("1.2 nl.0"), "1.2");
    EXPECT_EQ(cutInstalledVersion("1."), "1.");
    EXPECT_EQ(cutInstalledVersion("15"), "");
    EXPECT_EQ(cutInstalledVersion("1, 5, 0, 13"), "");
    EXPECT_EQ(cutInstalledVersion(""), "");
}

}  // namespace
