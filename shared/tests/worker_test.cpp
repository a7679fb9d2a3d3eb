// One worker thread: a body that waits on the worker's lock is stopped by the flag set
// under it; results come back to the receiver's thread as queued calls, and a result whose
// receiver is gone is freed, not delivered. Run under the sanitizers (THREADS).
#include "tarvexshared/worker.h"

#include <QCoreApplication>
#include <QThread>
#include <QtTest>
#include <atomic>
#include <deque>

using tarvex::Worker;

class WorkerTest : public QObject {
    Q_OBJECT
private slots:
    // A queue fed by this thread, drained by the worker, each result handed back here in
    // order; Stop() ends a worker that waits for more.
    void queuedWorkComesBackInOrder() {
        Worker worker;
        std::deque<int> queue;
        QList<int> back;
        QList<bool> onThisThread;
        QObject receiver;
        worker.Start([&] {
            for (;;) {
                int n;
                {
                    std::unique_lock<std::mutex> lock(worker.Mutex());
                    worker.Wake().wait(lock,
                                       [&] { return worker.StopRequested() || !queue.empty(); });
                    if (queue.empty()) return;  // stopping
                    n = queue.front();
                    queue.pop_front();
                }
                tarvex::HandBack(
                    &receiver, std::make_unique<int>(n * n), [&](std::unique_ptr<int> square) {
                        back.append(*square);
                        onThisThread.append(QThread::currentThread() == receiver.thread());
                    });
            }
        });
        QVERIFY(worker.IsRunning());
        for (int n = 1; n <= 50; ++n) {
            {
                std::lock_guard<std::mutex> lock(worker.Mutex());
                queue.push_back(n);
            }
            worker.Wake().notify_all();
        }
        QTRY_COMPARE_WITH_TIMEOUT(back.size(), 50, 10000);
        for (int n = 1; n <= 50; ++n) QCOMPARE(back[n - 1], n * n);
        QVERIFY(!onThisThread.contains(false));
        worker.Stop();  // it waits for more: the flag ends it
        QVERIFY(!worker.IsRunning());
        worker.Stop();  // twice is harmless
    }

    // A body that returned is not running any more (and what it captured is freed), and
    // Start runs the next body without a Stop in between; while a body still runs, Start
    // leaves it alone.
    void aBodyThatReturnedIsFollowedByTheNext() {
        Worker worker;
        std::atomic<int> runs{0};
        auto captured = std::make_shared<int>(1);
        std::weak_ptr<int> watch = captured;
        worker.Start([&runs, captured = std::move(captured)] { runs += *captured; });
        QTRY_VERIFY_WITH_TIMEOUT(!worker.IsRunning(), 10000);
        QCOMPARE(runs.load(), 1);
        QVERIFY(watch.expired());

        worker.Start([&] { runs += 10; });
        QTRY_COMPARE_WITH_TIMEOUT(runs.load(), 11, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(!worker.IsRunning(), 10000);

        worker.Start([&] {
            std::unique_lock<std::mutex> lock(worker.Mutex());
            worker.Wake().wait(lock, [&] { return worker.StopRequested(); });
        });
        QVERIFY(worker.IsRunning());
        worker.Start([&] { runs += 100; });  // the waiting body still runs: ignored
        worker.Stop();
        QVERIFY(!worker.IsRunning());
        QCOMPARE(runs.load(), 11);
    }

    // A result handed back to a receiver that is gone is freed, never delivered; a worker
    // can be started again after Stop.
    void aResultForAGoneReceiverIsFreed() {
        auto alive = std::make_shared<int>(7);
        std::weak_ptr<int> watch = alive;
        bool delivered = false;
        {
            Worker worker;
            auto receiver = std::make_unique<QObject>();
            QObject* target = receiver.get();
            worker.Start([&, target, alive = std::move(alive)]() mutable {
                tarvex::HandBack(target, std::make_unique<std::shared_ptr<int>>(std::move(alive)),
                                 [&](std::unique_ptr<std::shared_ptr<int>>) { delivered = true; });
            });
            worker.Stop();
            receiver.reset();  // before the queued call could run
            bool ranAgain = false;
            worker.Start([&] { ranAgain = true; });
            worker.Stop();
            QVERIFY(ranAgain);
        }
        QCoreApplication::sendPostedEvents();
        QVERIFY(!delivered);
        QTRY_VERIFY_WITH_TIMEOUT(watch.expired(), 10000);
    }
};

QTEST_GUILESS_MAIN(WorkerTest)
#include "worker_test.moc"
