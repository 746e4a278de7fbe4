// The scheduling of the threads of a walk on Windows.

#include <gtest/gtest.h>
#include <windows.h>

#include <thread>

#include "platform/FolderWalk.h"

using namespace kestrune;

// A search beside other work gets its share of the processor: the normal
// priority, whatever the thread started with. The read-ahead only saves time
// where there is some to spare: below normal, never idle.
TEST(SearchThreadPriority, SearchesAreNormalAndTheReadAheadBelowNormal) {
    int search = 0, readAhead = 0;
    std::thread([&] {
        const HANDLE self = ::GetCurrentThread();
        ::SetThreadPriority(self, THREAD_PRIORITY_IDLE);  // as a worker might start
        platform::setSearchThreadPriority();
        search = ::GetThreadPriority(self);
        platform::setReadAheadThreadPriority();
        readAhead = ::GetThreadPriority(self);
    }).join();
    EXPECT_EQ(search, THREAD_PRIORITY_NORMAL);
    EXPECT_EQ(readAhead, THREAD_PRIORITY_BELOW_NORMAL);
}
