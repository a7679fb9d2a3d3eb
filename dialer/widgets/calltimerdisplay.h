// The clock panel: the duration of the call as hours, minutes and seconds of
// lit digit pictures, with "Ready", "This call" or "Last call" under it. While
// a call runs it works the elapsed seconds out five times a second from the
// clock (faster by a whole factor in simulation) and reports them.
#pragma once

#include <QList>
#include <QWidget>
#include <memory>

#include "tarvexshared/resourcedib.h"

namespace calderin {

class CCallTimerDisplay : public QWidget {
    Q_OBJECT
public:
    static constexpr int kRunningMs = 200;
    static constexpr int kIdleTimer = 10;
    static constexpr int kLastCallTimer = 20;

    explicit CCallTimerDisplay(QWidget* parent = nullptr);
    ~CCallTimerDisplay() override;

    virtual bool Create(int bitmapId, const QRect& rect, int cellWidth, int cellHeight,
                        QWidget* parent, int controlId);
    void StartCall(bool scaled);
    void StopCall();
    void Reset();
    // Forgets the last call's time (a new dial starts from zero).
    void ResetElapsed();
    void SetTimeFactor(int factor) { m_timeFactor = factor; }
    int TimeFactor() const { return m_timeFactor; }
    // The (scaled) seconds of the call: at its last tick while it runs, from its start
    // to its end once it has stopped.
    int GetElapsedSeconds() const { return m_elapsed; }
    void EnableTips(bool on) { m_tips = on; }
    bool TipsEnabled() const { return m_tips; }
    QString Caption() const { return m_caption; }
    bool IsRunning() const { return m_running; }
    // What the digits show now: "hh:mm:ss" (at most 99:59:59).
    QString ShownTime() const;
    // One tick of the running timer (also what the timer calls).
    void Tick();

signals:
    // Every tick of a running call: the elapsed seconds (scaled when the call is).
    void DialerNotify(int id, int code, const QString& number);

protected:
    void paintEvent(QPaintEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    bool event(QEvent* event) override;

private:
    // The (scaled) seconds from the call's start to now.
    int ElapsedNow() const;

    std::unique_ptr<tarvex::ResourceDib> m_background;
    QList<tarvex::ResourceDib> m_digits;
    int m_controlId = 0;
    int m_timeFactor = 5;
    QString m_caption = QStringLiteral("Ready");
    int m_cellWidth = 13, m_cellHeight = 23;
    qint64 m_start = 0;
    bool m_running = false;
    bool m_scaled = false;
    bool m_tips = true;
    bool m_showIdle = true;
    int m_elapsed = 0;
    int m_rowLeft = 12, m_rowTop = 19, m_digitWidth = 9, m_digitHeight = 15;
    int m_runTimer = 0, m_idleTimer = 0, m_lastCallTimer = 0;
};

}  // namespace calderin
