/*
 * Runs work on a BackgroundWorker while the test's own thread plays the part of the Qt event loop.
 * The fixture's handlers and the posted calls append to one list, events, so a single comparison
 * checks both what arrived and in which order. A test starts the worker, lets waitForCompletion
 * run the loop, and then looks at the list. The cancelling tests hold the work in a loop on an
 * atomic flag or on cancellationPending, so that their steps do not depend on timing.
 */
#include "core/search/BackgroundWorker.h"

#include "core/base/Error.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <atomic>
#include <gtest/gtest.h>

using namespace melodrix;
using namespace Qt::StringLiterals;

namespace {

class BackgroundWorkerTest : public ::testing::Test {
protected:
    BackgroundWorkerTest()
    {
        worker.setCompletionHandler([this](bool cancelled) {
            events.append(cancelled ? u"cancelled"_s : u"completed"_s);
            workingInsideCompletion = worker.isWorking();
        });
        worker.setErrorHandler([this](const QString& message) { events.append(u"error: "_s + message); });
    }

    // Runs the event loop until the completion arrives (or a generous time passes).
    void waitForCompletion()
    {
        // After ten seconds the wait gives up with the worker still working. The comparison of
        // events then fails, where an endless loop would hang the whole test run.
        QElapsedTimer timer;
        timer.start();
        while (worker.isWorking() && timer.elapsed() < 10000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }

    // QCoreApplication keeps references to argc and argv, so they are declared before it and
    // outlive it. The worker comes after the application and is therefore destroyed while the
    // application still exists.
    int argc = 1;
    char name[5] = "test";
    char* argv[1] = { name };
    QCoreApplication app { argc, argv };
    BackgroundWorker worker { u"SBL"_s };
    QStringList events;
    // Starts as true, so a completion that never arrives fails the check just as one that arrives
    // while the worker still counts as working.
    bool workingInsideCompletion = true;
};

} // namespace

TEST_F(BackgroundWorkerTest, DeliversPostedCallsInOrderThenTheCompletion)
{
    // The work runs on another thread and must not touch events itself; post hands the append to
    // the thread that runs the event loop.
    worker.start([this](BackgroundWorker& w) {
        for (int i = 0; i < 3; ++i)
            w.post([this, i] { events.append(QString::number(i)); });
    });
    // Holds even if the work is already over, because the completion is delivered by the event
    // loop, which has not run yet.
    EXPECT_TRUE(worker.isWorking());
    waitForCompletion();
    EXPECT_EQ(events, (QStringList { u"0"_s, u"1"_s, u"2"_s, u"completed"_s }));
    EXPECT_FALSE(workingInsideCompletion);
}

TEST_F(BackgroundWorkerTest, RefusesASecondStartNamingItself)
{
    // Keeps the first run busy, so the second start is certain to meet a worker in use.
    std::atomic<bool> release = false;
    worker.start([&](BackgroundWorker&) {
        while (!release)
            std::this_thread::yield();
    });
    try {
        worker.start([](BackgroundWorker&) {});
        ADD_FAILURE() << "started twice";
    } catch (const Error& e) {
        EXPECT_TRUE(e.message().contains(u"SBL"_s));
    }
    // Reached after a failure as well, since ADD_FAILURE does not leave the test; otherwise the
    // first run would spin for good.
    release = true;
    waitForCompletion();
    EXPECT_EQ(events, QStringList { u"completed"_s });
}

TEST_F(BackgroundWorkerTest, AcceptedCancellationMarksTheRunCancelled)
{
    worker.start([](BackgroundWorker& w) {
        while (!w.cancellationPending())
            std::this_thread::yield();
        // cancel() only raises the flag that the loop above watches. The work agrees to stop by
        // this call.
        w.acceptCancellation();
    });
    worker.cancel();
    waitForCompletion();
    EXPECT_EQ(events, QStringList { u"cancelled"_s });
    // A flag left standing would cancel the next run at its start.
    EXPECT_FALSE(worker.cancellationPending());
}

TEST_F(BackgroundWorkerTest, AnErrorIsReportedAndCountsAsCancelled)
{
    worker.start([](BackgroundWorker& w) {
        // A call is queued ahead of the error, which must still be reported after it.
        w.post([] {});
        throw Error(u"File \"Gone.txt\" is missing"_s);
    });
    waitForCompletion();
    EXPECT_EQ(events, (QStringList { u"error: File \"Gone.txt\" is missing"_s, u"cancelled"_s }));

    // The next run starts clean.
    events.clear();
    worker.start([](BackgroundWorker&) {});
    waitForCompletion();
    EXPECT_EQ(events, QStringList { u"completed"_s });
}

TEST_F(BackgroundWorkerTest, CancelAndWaitEndsTheRunAndDropsWhatItSent)
{
    std::atomic<bool> posted = false;
    worker.start([&](BackgroundWorker& w) {
        // Stays in the queue, since the test's thread runs no events before it cancels. That gives
        // cancelAndWait a sent call to drop.
        w.post([this] { events.append(u"late find"_s); });
        posted = true;
        while (!w.cancellationPending())
            std::this_thread::yield();
        w.acceptCancellation();
        throw Error(u"late error"_s);
    });
    while (!posted)
        std::this_thread::yield();
    EXPECT_TRUE(worker.cancelAndWait());
    EXPECT_FALSE(worker.isWorking());
    // The second pass would catch a call queued by the first.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_TRUE(events.isEmpty()) << events.join(u", "_s).toStdString();
    // The result tells whether there was a run to end: true above, false now that the worker is
    // idle.
    EXPECT_FALSE(worker.cancelAndWait());
}
