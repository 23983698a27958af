/*
 * Checks that CoalescedUpdate defers its work to the event loop and merges requests: ten thousand
 * signals from a watched emitter give no run during the burst and one run on the next event turn.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "views/kit/CoalescedUpdate.h"

namespace harrowfen {
namespace {

class Emitter : public QObject {
    Q_OBJECT
signals:
    void changed();
};

TEST(CoalescedUpdate, ABurstOfSignalsRunsTheWorkOnce) {
    Emitter store;
    QObject owner;
    int runs = 0;
    CoalescedUpdate refresh(&owner, [&] { ++runs; });
    refresh.watch(&store, &Emitter::changed);
    for (int i = 0; i < 10'000; ++i) emit store.changed();
    EXPECT_EQ(runs, 0) << "nothing runs inside the burst";
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
    emit store.changed();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 2);
}

TEST(CoalescedUpdate, FlushRunsPendingWorkOnlyOnce) {
    QObject owner;
    int runs = 0;
    CoalescedUpdate refresh(&owner, [&] { ++runs; });
    refresh.flush();
    EXPECT_EQ(runs, 0);
    // Whether flush runs the scheduled work itself or leaves it queued, one event turn later the
    // total must be one run, not two; an earlier flush with nothing scheduled runs nothing.
    refresh.schedule();
    refresh.flush();
    QCoreApplication::processEvents();
    EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace harrowfen

#include "CoalescedUpdateTest.moc"
