#pragma once
// What a benchmark of a window's thread notes besides its time: the longest stall.
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace tarvexbench {

// The longest gap between two ticks of a 10 ms timer on the window's thread.
class StallWatch {
public:
    StallWatch() {
        m_timer.setInterval(10);
        m_timer.setTimerType(Qt::PreciseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, [this] { Tick(); });
    }
    void Start() {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
        m_timer.start();
    }
    // The longest stall in ms, the gap up to now included.
    double Stop() {
        Tick();
        m_timer.stop();
        return double(m_longest);
    }

private:
    void Tick() {
        const qint64 now = m_clock.elapsed();
        m_longest = qMax(m_longest, now - m_last);
        m_last = now;
    }
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

}  // namespace tarvexbench
