#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QStringList>

#include "core/services/QtEventSink.h"

using namespace kestrune;

// While a change waits for the store, the searches' events are kept: none
// runs in the middle of the change, none is lost, and they keep their order
// with the events that come after.
TEST(QtEventSink, HeldEventsRunInOrderOnceReleased) {
    QtEventSink sink;
    QStringList ran;
    sink.post([&] { ran << "before"; });
    QCoreApplication::processEvents();
    sink.hold();
    sink.post([&] { ran << "a"; });
    sink.post([&] { ran << "b"; });
    QCoreApplication::processEvents();
    sink.hold();  // a wait inside a wait
    sink.release();
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, QStringList({"before"}));
    sink.release();
    sink.post([&] { ran << "c"; });
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(ran, QStringList({"before", "a", "b", "c"}));

    // An event that holds the sink again stops the rest until it lets go.
    sink.hold();
    sink.post([&] {
        ran << "d";
        sink.hold();
    });
    sink.post([&] { ran << "e"; });
    QCoreApplication::processEvents();
    sink.release();
    QCoreApplication::processEvents();
    EXPECT_EQ(ran.mid(4), QStringList({"d"}));
    sink.release();
    QCoreApplication::processEvents();
    EXPECT_EQ(ran.mid(4), QStringList({"d", "e"}));
}
