#include "tarvexshared/worker.h"

namespace tarvex {

void Worker::Start(std::function<void()> body) {
    if (IsRunning()) return;
    if (m_thread.joinable()) m_thread.join();  // its body has returned
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = false;
    }
    m_running.store(true, std::memory_order_release);
    m_thread = std::thread([this, body = std::move(body)]() mutable {
        body();
        body = nullptr;  // what it captured goes before it says it ended
        m_running.store(false, std::memory_order_release);
    });
}

void Worker::Stop() {
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable()) m_thread.join();
}

}  // namespace tarvex
