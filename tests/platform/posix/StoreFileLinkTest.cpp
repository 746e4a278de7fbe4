/*
 * These tests check how the POSIX registry store and the link-file saver behave when the path they
 * write is a symbolic link or a special file. Each link layout from a table is built in place of
 * the machine hive, and then one key is created. Where the chain reaches a file, the change must
 * land in that file and leave the link and its text untouched. A dangling link or a loop must make
 * the change fail with exactly one problem naming the hive, and must create nothing. A FIFO, or a
 * link to /dev/zero, is opened from a detached thread, so a blocking open becomes a timed-out
 * failure instead of a hung run.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Registry.h"
#include "platform/ShellLinkFile.h"
#include "platform/posix/RegistryTestSupport.h"
#include "support/StoreText.h"

using namespace kestrune;
using namespace kestrune::test;
using platform::RootKey;

namespace {

namespace fs = std::filesystem;

// A hive in .reg text with CRLF line ends and one key holding a value; that key must still be
// present after the write, which shows the store added to the target's contents instead of
// starting a new file.
constexpr const char* kHive =
    "Windows Registry Editor Version 5.00\r\n\r\n"
    "[HKEY_LOCAL_MACHINE\\Software\\Kept]\r\n\"v\"=\"1\"\r\n\r\n";

// Lays out the links around `file`; returns the file the data lives in, or
// nothing when no write may succeed.
using Layout = std::optional<std::string> (*)(const std::string& file,
                                              const std::string& elsewhere);

// Pairs a trace label with a layout; a layout that returns nullopt marks a case where every write
// must fail.
struct LinkCase {
    const char* what;
    Layout layout;
};

const LinkCase kCases[] = {
    {"link to a file in another folder",
     [](const std::string& file, const std::string& elsewhere) -> std::optional<std::string> {
         const std::string target = elsewhere + "/target.reg";
         writeBytes(target, kHive);
         fs::create_symlink(target, file);
         return target;
     }},
    {"relative link",
     [](const std::string& file, const std::string& elsewhere) -> std::optional<std::string> {
         const std::string target = elsewhere + "/target.reg";
         writeBytes(target, kHive);
         // The link text is relative to the link's own folder, here "../elsewhere/target.reg", so
         // it resolves correctly only against the store folder, not against the working directory.
         fs::create_symlink(fs::relative(target, fs::path(file).parent_path()), file);
         return target;
     }},
    {"chain of two links",
     [](const std::string& file, const std::string& elsewhere) -> std::optional<std::string> {
         const std::string target = elsewhere + "/target.reg";
         writeBytes(target, kHive);
         fs::create_symlink(target, elsewhere + "/middle.reg");
         // file points to middle.reg, which points to target; following only one hop reaches
         // another link, not the hive.
         fs::create_symlink(elsewhere + "/middle.reg", file);
         return target;
     }},
    {"dangling link",
     [](const std::string& file, const std::string& elsewhere) -> std::optional<std::string> {
         // Nothing exists at missing.reg; a write must not create it, which is checked below.
         fs::create_symlink(elsewhere + "/missing.reg", file);
         return std::nullopt;
     }},
    {"link loop",
     [](const std::string& file, const std::string& elsewhere) -> std::optional<std::string> {
         // loop.reg points back at file and file points at loop.reg, so resolving either never
         // ends in a real file.
         fs::create_symlink(file, elsewhere + "/loop.reg");
         fs::create_symlink(elsewhere + "/loop.reg", file);
         return std::nullopt;
     }},
};

TEST(StoreFileLink, AWriteLandsBesideTheTargetAndTheLinkStays) {
    for (const LinkCase& row : kCases) {
        SCOPED_TRACE(row.what);
        TempTree tree;
        const std::string folder = tree.mkdir("store").toStdString();
        const std::string elsewhere = tree.mkdir("elsewhere").toStdString();
        platform::RegistryStore store(folder);
        const std::string file = store.hiveFile(RootKey::LocalMachine);
        const auto target = row.layout(file, elsewhere);
        // The link text is read before the change so the checks below can show that the link was
        // neither replaced by a renamed file nor retargeted.
        const fs::path linkText = fs::read_symlink(file);

        const bool written = store.createKey(RootKey::LocalMachine, "Software\\Nalvor");

        EXPECT_TRUE(fs::is_symlink(fs::symlink_status(file)));
        EXPECT_EQ(fs::read_symlink(file), linkText);
        if (target) {
            EXPECT_TRUE(written);
            EXPECT_TRUE(store.problems().empty());
            const std::string bytes = storeText(readWholeFile(*target));
            EXPECT_NE(bytes.find("[HKEY_LOCAL_MACHINE\\Software\\Kept]"), std::string::npos);
            EXPECT_NE(bytes.find("[HKEY_LOCAL_MACHINE\\Software\\Nalvor]"), std::string::npos);
            // A fresh store on the same folder reads through the link again and finds the key that
            // was already there.
            EXPECT_TRUE(
                platform::RegistryStore(folder).keyExists(RootKey::LocalMachine, "Software\\Kept"));
        } else {
            EXPECT_FALSE(written);
            EXPECT_FALSE(store.writable(RootKey::LocalMachine));
            const auto problems = store.problems();
            ASSERT_EQ(problems.size(), 1u);
            // rfind with position 0 returns 0 only when the problem text starts with the hive path
            // followed by ": ".
            EXPECT_EQ(problems[0].rfind(file + ": ", 0), 0u) << problems[0];
            EXPECT_FALSE(exists(elsewhere + "/missing.reg"));
        }
        // Nothing but the link and its lock beside it.
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    }
}

// Saving through a link must write the file it points to and keep the link; saving through a
// dangling link must fail without creating its target.
TEST(StoreFileLink, ALinkFileThatIsASymbolicLinkIsReplacedAtItsTarget) {
    TempTree tree;
    const std::string target = tree.file("elsewhere/Orbisk.lnk", "old").toStdString();
    const std::string link = tree.mkdir("Desktop").toStdString() + "/Orbisk.lnk";
    fs::create_symlink(target, link);
    platform::ShellLinkData data;
    data.path = "/home/u/Suite/orbisk.exe";

    ASSERT_TRUE(platform::saveShellLink(link, data));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(link)));
    EXPECT_EQ(platform::loadShellLink(target), data);

    const std::string dangling = tree.absolute("Desktop/Gone.lnk").toStdString();
    fs::create_symlink(tree.absolute("elsewhere/none.lnk").toStdString(), dangling);
    EXPECT_FALSE(platform::saveShellLink(dangling, data));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(dangling)));
    EXPECT_FALSE(exists(tree.absolute("elsewhere/none.lnk").toStdString()));
}

}  // namespace

namespace {

// A FIFO or a device in a hive's place is a problem of that hive, not a hang.
TEST(StoreFileSpecial, AHiveThatIsNoRegularFileIsReportedAndNeverWritten) {
    struct SpecialCase {
        const char* what;
        void (*make)(const std::string& file);
    };
    const SpecialCase cases[] = {
        {"FIFO", [](const std::string& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
        {"link to an endless device",
         [](const std::string& file) { fs::create_symlink("/dev/zero", file); }},
    };
    for (const SpecialCase& row : cases) {
        SCOPED_TRACE(row.what);
        TempTree tree;
        const std::string folder = tree.mkdir("store").toStdString();
        const std::string file = folder + "/machine.reg";
        row.make(file);
        // The promise is shared with the thread, so if the wait times out, the thread can still
        // set its value after this iteration's locals are gone.
        auto result = std::make_shared<std::promise<std::pair<bool, std::vector<std::string>>>>();
        auto outcome = result->get_future();
        // The thread is detached rather than joined, because joining a blocked thread would hang
        // the test as well.
        std::thread([result, folder] {
            platform::RegistryStore store(folder);
            const bool written = store.createKey(RootKey::LocalMachine, "Software\\Nalvor");
            result->set_value({written, store.problems()});
        }).detach();
        // Generous, measures nothing: only turns a hang into a failure.
        ASSERT_EQ(outcome.wait_for(std::chrono::minutes(1)), std::future_status::ready)
            << "the store blocked";
        const auto [written, problems] = outcome.get();
        EXPECT_FALSE(written);
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0], file + ": not a regular file");
        // The FIFO or link is still there: the store did not replace the special file with a
        // regular hive.
        EXPECT_FALSE(fs::is_regular_file(fs::symlink_status(file)));
    }
}

}  // namespace
