/*
 * Checks that the INI reader treats anything but a regular file as absent and returns the caller's
 * default. Each table row builds one kind of path in a fresh temporary tree: a FIFO with no
 * writer, the same FIFO reached through other letter case, an endless device, a folder, and a path
 * with nothing there. The read runs on a detached thread and is awaited with a timeout, so a
 * reader that blocks on the FIFO or never ends on /dev/zero fails the test instead of hanging it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <future>
#include <memory>
#include <string>
#include <thread>

#include "platform/IniFile.h"
#include "support/TempTree.h"

using namespace kestrune;

namespace {

struct SpecialFileCase {
    const char* what;
    std::string (*make)(test::TempTree& tree);  // the path the INI reader is given
};

const SpecialFileCase kCases[] = {
    {"FIFO without a writer",
     [](test::TempTree& tree) {
         const std::string path = tree.absolute("winamp.ini").toStdString();
         EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
         return path;
     }},
    {"FIFO found in other letter case",
     [](test::TempTree& tree) {
         // The FIFO is made in upper case but the lower-case name is handed over, so the
         // case-insensitive lookup must find it and still refuse it.
         EXPECT_EQ(::mkfifo(tree.absolute("WINAMP.INI").toStdString().c_str(), 0600), 0);
         return tree.absolute("winamp.ini").toStdString();
     }},
    {"endless device", [](test::TempTree&) { return std::string("/dev/zero"); }},
    {"folder", [](test::TempTree& tree) { return tree.mkdir("winamp.ini").toStdString(); }},
    {"missing file",
     [](test::TempTree& tree) { return tree.absolute("winamp.ini").toStdString(); }},
};

TEST(IniFileSpecialFiles, AnythingButARegularFileReadsAsAbsent) {
    for (const SpecialFileCase& row : kCases) {
        SCOPED_TRACE(row.what);
        test::TempTree tree;
        const std::string path = row.make(tree);
        // A read that blocked would hang the test; the watchdog fails it
        // instead (the blocked thread is left behind). The wait is generous
        // and measures nothing.
        auto result = std::make_shared<std::promise<std::string>>();
        std::future<std::string> read = result->get_future();
        std::thread([result, path] {
            result->set_value(platform::IniFile(path).readString("Winamp", "Skin", "default"));
        }).detach();
        ASSERT_EQ(read.wait_for(std::chrono::minutes(1)), std::future_status::ready)
            << "the read blocked";
        // None of these paths holds a readable Winamp section, so only the default can come back.
        EXPECT_EQ(read.get(), "default");
    }
}

}  // namespace
