// Hayes command exchange over a serial port: commands are queued and sent one
// at a time; the reply lines of a command are gathered until its final result
// code or until its time limit passes. Every reply belongs to the command in
// flight: what is still unread when a command is sent is discarded, and after
// a command that timed out, a command that asks for it (ATZ) and an
// interrupted dial, the channel waits until the modem has been quiet for a
// while, discarding what arrives, before it sends the next command. So a late
// or extra answer is never taken for the next command's. Lines that arrive
// while no command waits are raised as unsolicited.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "telephony/telephonyservices.h"

class SerialPort;

enum class AtResult {
    Ok,
    Connect,
    NoCarrier,
    Error,
    NoDialtone,
    Busy,
    NoAnswer,
    Timeout,
    PortGone
};

struct AtResponse {
    AtResult result = AtResult::Timeout;
    QString finalLine;  // the result code as received
    QStringList lines;  // information lines before it
};

// The final result that a whole reply line stands for, if it is one. Only the
// verbose forms count (the modem is set to V1): OK, CONNECT alone or followed
// by a blank and a speed, BUSY, NO CARRIER, NO DIALTONE (also NO DIAL TONE),
// NO ANSWER and ERROR (also its extended +CME/+CMS forms). Numbers and every
// other line are information, never a result.
std::optional<AtResult> ParseFinalResult(const QString& line);

class AtChannel : public QObject {
    Q_OBJECT
public:
    using DoneHandler = std::function<void(const AtResponse&)>;
    using SentHandler = std::function<void()>;

    // Time limits and quiet waits count on clock (null: the real one).
    explicit AtChannel(SerialPort* port, QObject* parent = nullptr,
                       TelephonyClock* clock = nullptr);

    // How long the modem must stay quiet before the next command after a time
    // limit passed or a dial was interrupted.
    void SetQuietMs(int ms) { m_quietMs = ms; }

    // Queues the command (sent with a carriage return). onSent runs when it is
    // written, onDone with its final result. timeoutMs counts from the writing.
    // With settleMs, the next command waits until the modem has been quiet for
    // that long after this one's final result (what comes meanwhile is dropped).
    void Send(const QByteArray& command, int timeoutMs, DoneHandler onDone, SentHandler onSent = {},
              int settleMs = 0);
    // Forgets every queued command and the one in flight (no handler runs).
    // With interrupt and a command in flight, a carriage return is written (a
    // modem stops dialling at any character) and the channel waits for quiet.
    void CancelAll(bool interrupt);
    // The next command waits until the modem has been quiet (a reply looked
    // like it belonged to an earlier command).
    void WaitForQuiet() { Settle(m_quietMs); }
    bool IsIdle() const { return !m_current && m_queue.empty(); }

signals:
    void Unsolicited(const QString& line);

private:
    struct Command {
        QByteArray text;
        int timeoutMs = 0;
        int settleMs = 0;
        DoneHandler onDone;
        SentHandler onSent;
        QStringList lines;
    };

    void StartNext();
    void OnData(const QByteArray& bytes);
    void OnLine(const QString& line);
    void Finish(AtResult result, const QString& finalLine);
    void Settle(int quietMs);
    void OnQuiet();
    void OnPortGone();

    QPointer<SerialPort> m_port;
    TelephonyClock& m_clock;
    std::deque<Command> m_queue;
    std::optional<Command> m_current;
    QByteArray m_buffer;
    std::unique_ptr<TelephonyClock::Timer> m_limit;  // the command in flight
    int m_quietMs = 250;
    bool m_settling = false;
    int m_settleQuietMs = 0;
    qint64 m_settleUntil = 0;  // a quiet wait ends by then however much the modem says
    std::unique_ptr<TelephonyClock::Timer> m_quiet;
};
