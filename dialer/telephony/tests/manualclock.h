// A clock for the telephony layer that moves only when the test moves it. Its
// timers run when Advance passes their time, in the order in which they fall
// due, each with the clock showing its own time; a timer started for 0 ms runs
// from the event loop without the clock moving. So a test decides when a time
// limit passes instead of waiting for it. Timers left when the clock goes never
// run.
#pragma once

#include <QObject>
#include <QTimer>
#include <vector>

#include "telephony/telephonyservices.h"

class ManualClock : public QObject, public TelephonyClock {
public:
    ManualClock();
    ~ManualClock() override;

    qint64 NowMs() const override { return m_now; }
    std::unique_ptr<Timer> NewTimer(std::function<void()> action) override;

    // Moves the time on by ms, running every timer that falls due meanwhile.
    void Advance(qint64 ms);
    // Moves the time on to the next timer due, if any, and runs it.
    bool AdvanceToNext();

private:
    class ManualTimer;
    // Runs the timers due by `until`, earliest first.
    void RunDue(qint64 until);

    qint64 m_now = 0;
    quint64 m_starts = 0;
    std::vector<ManualTimer*> m_timers;
};

// While it lives, the clock moves on to its next timer at every pass of the
// event loop: time passes only while the program waits, and at once. Only for
// waits during which the modem has nothing on its way (else a limit could pass
// before an answer is read).
class TimePassesWhileWaiting {
public:
    explicit TimePassesWhileWaiting(ManualClock& clock);

private:
    QTimer m_tick;
};
