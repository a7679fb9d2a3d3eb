#include "tarvexshared/worker.h"

namespace tarvex {

void Worker::Start(std::function<void()> body) {
    if (m_thread.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = false;
    }
    m_thread = std::thread(std::move(body));
}

namespace detail {
std::recursive_mutex& HandOffLock() {
    static std::recursive_mutex lock;
    return lock;
}
}  // namespace detail

void Worker::Stop() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

}  // namespace tarvex
