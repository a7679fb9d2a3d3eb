#pragma once
// One worker thread and the three things every use of one needs: a lock with a wake-up
// for what the worker waits on, a stop flag set under that lock, and results handed back
// to an object's own thread as queued calls.
//
//     tarvex::Worker worker;
//     worker.Start([&] {
//         std::unique_lock<std::mutex> lock(worker.Mutex());
//         worker.Wake().wait(lock, [&] { return worker.StopRequested() || HasWork(); });
//         ...
//         tarvex::HandBack(receiver, std::move(result), [](std::unique_ptr<Result> r) {...});
//     });
//     worker.Stop();  // the flag set under the lock, the worker woken and joined
//
// The body reads StopRequested() under Mutex(); Stop() waits for the body to return, so a
// body that never looks at the flag is simply joined.

#include <QMetaObject>
#include <QObject>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace tarvex {

class Worker {
public:
    Worker() = default;
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;
    ~Worker() { Stop(); }

    // Runs body on a thread of its own, unless one runs already. The stop flag is cleared.
    void Start(std::function<void()> body);
    // Sets the stop flag under the lock, wakes the worker and waits until its body returns.
    void Stop();
    bool IsRunning() const { return m_thread.joinable(); }

    // What the worker and the threads that feed it share: guard the shared state with
    // Mutex() and notify Wake() after changing it.
    std::mutex& Mutex() { return m_mutex; }
    std::condition_variable& Wake() { return m_wake; }
    // Read with Mutex() held.
    bool StopRequested() const { return m_stop; }

private:
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    std::thread m_thread;
};

// Calls handler(value) on the thread of receiver, later, as a queued call; when receiver
// is gone by then the call never runs and value is freed with it.
template <class T, class Handler>
void HandBack(QObject* receiver, std::unique_ptr<T> value, Handler handler) {
    auto parcel = std::make_shared<std::unique_ptr<T>>(std::move(value));
    QMetaObject::invokeMethod(
        receiver, [parcel, handler = std::move(handler)]() mutable { handler(std::move(*parcel)); },
        Qt::QueuedConnection);
}

// Calls handler() on the thread of receiver, later, as a queued call (never when receiver
// is gone by then).
template <class Handler>
void HandBack(QObject* receiver, Handler handler) {
    QMetaObject::invokeMethod(receiver, std::move(handler), Qt::QueuedConnection);
}

}  // namespace tarvex
