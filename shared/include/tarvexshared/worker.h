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
#include <atomic>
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

    // Runs body on a thread of its own, unless a body still runs (then nothing happens).
    // A body that has returned is joined first, so a worker whose body ended starts again.
    // The stop flag is cleared. Start, Stop and IsRunning are called from the owner's thread.
    void Start(std::function<void()> body);
    // Sets the stop flag under the lock, wakes the worker and waits until its body returns.
    void Stop();
    // Whether the body has not returned yet (once false, what it captured is freed too).
    bool IsRunning() const { return m_running.load(std::memory_order_acquire); }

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
    std::atomic<bool> m_running{false};  // set by Start, cleared by the worker as it ends
    std::thread m_thread;
};

namespace detail {
// A queued call's closure that the thread checker can follow from the thread that posts it
// to the receiver's thread and back to wherever it is freed. Qt's event queue orders the call
// after everything its poster wrote, and the closure's free after its run, but Qt is not
// built with the checker and its locks and reference counts are not looked at. The closure
// is freed by whichever thread lets go of it last: the receiver's after the run, or the
// posting thread, where the post drops its own reference once the receiver has run the call.
// So each copy publishes itself with a release store once its handler is in place (the last
// copy is made inside the post, before the event is queued) and again once its handler has
// run, and reads that store back with acquire before it runs and before it is freed. State
// of its own: hand-backs of different threads and receivers never wait on each other.
template <class Handler>
class HandOff {
public:
    explicit HandOff(Handler handler) : m_handler(std::move(handler)) { Publish(); }
    HandOff(HandOff&& other) noexcept : m_handler(std::move(other.m_handler)) { Publish(); }
    HandOff(const HandOff&) = delete;
    HandOff& operator=(const HandOff&) = delete;
    HandOff& operator=(HandOff&&) = delete;
    ~HandOff() { Seen(); }
    void operator()() {
        Seen();
        m_handler();
        Publish();  // what the run did comes before the free, on any thread
    }

private:
    void Publish() { m_published.store(true, std::memory_order_release); }
    void Seen() const { static_cast<void>(m_published.load(std::memory_order_acquire)); }

    Handler m_handler;
    std::atomic<bool> m_published{false};  // after m_handler: set once it is in place
};
}  // namespace detail

// Calls handler() on the thread of receiver, later, as a queued call (never when receiver
// is gone by then).
template <class Handler>
void HandBack(QObject* receiver, Handler handler) {
    QMetaObject::invokeMethod(receiver, detail::HandOff<Handler>(std::move(handler)),
                              Qt::QueuedConnection);
}

// Calls handler(value) on the thread of receiver, later, as a queued call; when receiver
// is gone by then the call never runs and value is freed with it.
template <class T, class Handler>
void HandBack(QObject* receiver, std::unique_ptr<T> value, Handler handler) {
    HandBack(receiver, [value = std::move(value), handler = std::move(handler)]() mutable {
        handler(std::move(value));
    });
}

}  // namespace tarvex
