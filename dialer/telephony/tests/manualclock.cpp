/*
 * Timers enter themselves in the clock's list when built and leave it when destroyed, so the list
 * holds plain pointers and owns nothing. Time moves in Advance and in RunDue, which takes the
 * earliest active timer, sets the clock to its due time and runs its action. RunDue then searches
 * afresh, because an action may start, stop or destroy timers.
 */
#include "manualclock.h"

#include <algorithm>

class ManualClock::ManualTimer : public TelephonyClock::Timer {
public:
    ManualTimer(ManualClock* clock, std::function<void()> action)
        : m_clock(clock), m_action(std::move(action)) {
        m_clock->m_timers.push_back(this);
    }
    ~ManualTimer() override {
        if (!m_clock) return;
        auto& timers = m_clock->m_timers;
        timers.erase(std::find(timers.begin(), timers.end(), this));
    }
    void Start(int ms) override {
        if (!m_clock) return;
        m_active = true;
        m_due = m_clock->m_now + std::max(0, ms);
        // Breaks ties: of two timers due at the same millisecond, the one started first runs
        // first.
        m_start = ++m_clock->m_starts;
        if (ms <= 0) {
            ManualClock* clock = m_clock;
            // Queued, so that the action never runs inside Start. The call holds the clock, not
            // this timer, which may be gone by then.
            QMetaObject::invokeMethod(
                clock, [clock] { clock->RunDue(clock->m_now); }, Qt::QueuedConnection);
        }
    }
    void Stop() override { m_active = false; }
    bool IsActive() const override { return m_active; }

    ManualClock* m_clock;
    std::function<void()> m_action;
    bool m_active = false;
    qint64 m_due = 0;
    quint64 m_start = 0;
};

ManualClock::ManualClock() = default;
// What is deleted later (a line's channel) may outlive the clock: its timers
// then never run.
ManualClock::~ManualClock() {
    for (ManualTimer* t : m_timers) {
        t->m_clock = nullptr;
        t->m_active = false;
    }
}

std::unique_ptr<TelephonyClock::Timer> ManualClock::NewTimer(std::function<void()> action) {
    return std::make_unique<ManualTimer>(this, std::move(action));
}

void ManualClock::RunDue(qint64 until) {
    for (;;) {
        ManualTimer* next = nullptr;
        for (ManualTimer* t : m_timers) {
            if (!t->m_active || t->m_due > until) continue;
            if (!next || t->m_due < next->m_due ||
                (t->m_due == next->m_due && t->m_start < next->m_start))
                next = t;
        }
        if (!next) return;
        m_now = std::max(m_now, next->m_due);
        // Cleared before the action runs, so that an action which starts its own timer again
        // leaves it active.
        next->m_active = false;
        // The action may destroy its own timer.
        const std::function<void()> action = next->m_action;
        action();
    }
}

void ManualClock::Advance(qint64 ms) {
    // From 0, Advance(100) with timers due at 30 and 70 runs them at 30 and 70 and ends at 100. A
    // 20 ms timer started by the second falls due at 90 and runs in the same call.
    const qint64 until = m_now + std::max<qint64>(0, ms);
    RunDue(until);
    m_now = until;
}

bool ManualClock::AdvanceToNext() {
    const ManualTimer* next = nullptr;
    for (const ManualTimer* t : m_timers)
        if (t->m_active && (!next || t->m_due < next->m_due)) next = t;
    if (!next) return false;
    Advance(next->m_due - m_now);
    return true;
}

TimePassesWhileWaiting::TimePassesWhileWaiting(ManualClock& clock) {
    m_tick.setInterval(0);
    QObject::connect(&m_tick, &QTimer::timeout, [&clock] { clock.AdvanceToNext(); });
    m_tick.start();
}
